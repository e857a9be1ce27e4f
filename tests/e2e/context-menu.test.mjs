// The web view's own right-click menu in the program's pages: editing entries
// stay, Back, Forward, Stop and Reload are never offered (a reload would
// throw away unsaved work without a question).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { launch, tempHome, waitFor } from './harness.mjs';
import { quitFully } from './session_bus.mjs';

// WebKit's stock action numbers (WebKitContextMenuActions).
const GO_BACK = 5, GO_FORWARD = 6, STOP = 7, RELOAD = 8, SELECT_ALL = 14;

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', timeout: 5000 });

// A real right click (the pointer, as a user would) on the sidebar.
async function rightClickSidebar(s, withSelection = false) {
  const [id] = xdotool('search', '--name', '^calvenor-ver02$').trim().split('\n');
  const geo = Object.fromEntries(
    xdotool('getwindowgeometry', '--shell', id).trim().split('\n').map((l) => l.split('=')).map(([k, v]) => [k, Number(v)]),
  );
  const at = await s.run((withSelection) => {
    const pane = document.querySelector('#sidebar-pane');
    if (withSelection) {
      // What a drag or Ctrl+A over the sidebar would leave.
      const range = document.createRange();
      range.selectNodeContents(pane);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    }
    const r = pane.getBoundingClientRect();
    return { x: Math.round(r.left + 20), y: Math.round(r.top + r.height / 2) };
  }, withSelection);
  xdotool('mousemove', String(geo.X + at.x), String(geo.Y + at.y), 'click', '3');
}

test('right-clicking the sidebar offers no Back, Forward, Stop or Reload; over a selection Select All stays', async () => {
  const home = tempHome();
  const menus = path.join(home, 'menus.jsonl');
  const s = await launch({ home, env: { CALVENOR_TEST_CONTEXT_MENU: menus } });
  const shown = () => (fs.existsSync(menus) ? fs.readFileSync(menus, 'utf8').trim().split('\n').filter(Boolean).map(JSON.parse) : []);
  const closeMenu = () => xdotool('key', 'Escape');
  try {
    await s.window('main');
    await s.waitForPage(() => !!(window.__editorApp && window.__editorApp.started), { message: 'editor start-up' });
    await rightClickSidebar(s);
    const [plain] = await waitFor(() => shown().length >= 1 && shown(), { message: 'the sidebar menu' });
    closeMenu();
    for (const a of [GO_BACK, GO_FORWARD, STOP, RELOAD]) assert.ok(!plain.includes(a), JSON.stringify(plain));

    // Over a selection the editing entries stay.
    await rightClickSidebar(s, true);
    const onText = await waitFor(() => shown().length >= 2 && shown()[1], { message: 'the menu over text' });
    closeMenu();
    assert.ok(onText.includes(SELECT_ALL), JSON.stringify(onText));
    for (const a of [GO_BACK, GO_FORWARD, STOP, RELOAD]) assert.ok(!onText.includes(a), JSON.stringify(onText));
  } finally {
    await quitFully(s);
  }
});
