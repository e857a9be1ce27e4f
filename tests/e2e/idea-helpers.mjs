// Shared set-up of the idea board's end-to-end tests: the board opened from
// the main editor's own key, pointer and key input on the real canvas, and
// the board's content as the page holds it.
import { execFileSync } from 'node:child_process';
import { Key, Origin } from 'selenium-webdriver';
import { launch, press, tempHome } from './harness.mjs';
import { workspace, editorReady, waitFor } from './main-helpers.mjs';

export { Key, press, waitFor, workspace };


/** The program with its main editor up and the board opened by Ctrl+I there. */
export async function startBoard(ws = workspace(), opts = {}) {
  const { args = [], home = tempHome(), env = {} } = opts;
  const s = await launch({ args, home, env: { CALVENOR_TEST_DIALOGS: ws.answers, ...env } });
  await editorReady(s);
  await openFromMain(s);
  return s;
}

export async function openFromMain(s) {
  await s.window('main');
  await (await s.driver.findElement({ css: '.cm-content' })).click();
  await press(s, [Key.CONTROL], 'i');
  await s.window('idea_processor');
  await s.waitForPage(() => !!(window.__ideaBoard && window.__ideaBoard.board.started), { message: 'board start-up', timeout: 20000 });
}

/** Runs `act` and waits until the board's window is gone from the driver's list, not merely closing. */
export async function expectClosed(s, act, what = 'board closed') {
  const before = (await s.driver.getAllWindowHandles()).length;
  try {
    await act();
  } catch (err) {
    // A key that closes the window it was sent to can take the window away before its key-up.
    if (err?.name !== 'NoSuchWindowError') throw err;
  }
  await waitFor(async () => (await s.driver.getAllWindowHandles()).length < before && !(await s.hasWindow('idea_processor')), { message: what });
}

export const snapshot = (s) => s.run(() => window.__ideaBoard.snapshot());
export const historyState = (s) =>
  s.run(() => {
    const h = window.__ideaBoard.board.history;
    return { length: h.entries.length, position: h.position };
  });
/** Waits until the history stands at a position with no restore running. */
export const atPosition = (s, position, what) =>
  waitFor(
    () => s.run((p) => window.__ideaBoard.board.history.position === p && window.__ideaBoard.board.isRecordingHistory, position),
    { message: what },
  );
export const isEditing = (s) => s.run(() => window.__ideaBoard.board.isEditing);

const withMods = (a, mods, body) => {
  for (const m of mods) a = a.keyDown(m);
  a = body(a);
  for (const m of [...mods].reverse()) a = a.keyUp(m);
  return a;
};
const at = (a, x, y) => a.move({ origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) });

export async function click(s, x, y, mods = []) {
  await withMods(s.driver.actions(), mods, (a) => at(a, x, y).press().release()).perform();
}

export async function doubleClick(s, x, y) {
  await at(s.driver.actions(), x, y).press().release().press().release().perform();
}

/** A left-button drag in steps, as a hand moves. */
export async function drag(s, from, to, mods = [], steps = 8) {
  await withMods(s.driver.actions(), mods, (a) => {
    a = at(a, from.x, from.y).press();
    for (let i = 1; i <= steps; i++) a = at(a, from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    return a.release();
  }).perform();
}

/** A right-button drag: the board's pan. */
export async function rightDrag(s, from, to, steps = 8) {
  let a = at(s.driver.actions(), from.x, from.y).press(2);
  for (let i = 1; i <= steps; i++) a = at(a, from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  await a.release(2).perform();
}

/** Where a node's box is on the screen (page pixels). */
export const nodeBox = (s, title) =>
  s.run((t) => {
    const { board } = window.__ideaBoard;
    const n = board.layer.getChildren((c) => c.name() === 'node-group').find((c) => c.findOne('.text').text() === t);
    if (!n) return null;
    const r = n.findOne('.background').getClientRect();
    const o = board.container.getBoundingClientRect();
    return { x: r.x + o.left, y: r.y + o.top, width: r.width, height: r.height, cx: r.x + o.left + r.width / 2, cy: r.y + o.top + r.height / 2 };
  }, title);

/** Types Japanese into the focused text area as an input method does: composition events around the text, the confirming Enter inside the composition. */
export const composeInto = (s, text, { readings = [...text] } = {}) =>
  s.run(
    async (t, parts) => {
      const area = document.activeElement;
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const key = (init) => area.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, keyCode: 229, key: 'Process', isComposing: true, ...init }));
      const compose = (type, data) => area.dispatchEvent(new CompositionEvent(type, { bubbles: true, data }));
      compose('compositionstart', '');
      let shown = '';
      for (const p of parts) {
        key({ code: 'KeyA' });
        shown += p;
        compose('compositionupdate', shown);
        document.execCommand('insertText', false, p);
        await frame();
      }
      const start = area.selectionStart - shown.length;
      area.setSelectionRange(start, area.selectionStart);
      compose('compositionupdate', t);
      document.execCommand('insertText', false, t);
      await frame();
      // The keys that confirm a conversion: they must not commit the title.
      key({ code: 'Enter', key: 'Enter' });
      key({ code: 'Enter', key: 'Enter', ctrlKey: true });
      key({ code: 'Escape', key: 'Escape' });
      const stillOpen = document.activeElement === area && area.isConnected;
      compose('compositionend', t);
      await frame();
      return { stillOpen, value: area.value };
    },
    text,
    readings,
  );

/** The board's X window ids (null while it has none), for the X server's own input and sizes. */
export const boardWindowId = () => {
  try {
    return execFileSync('xdotool', ['search', '--name', '^Idea Processor$'], { encoding: 'utf8' }).trim().split('\n');
  } catch {
    return null;
  }
};
