// Missing link on a labelled double arrow with the title-bar button and the
// dialog's own buttons: the link splits into two of its type, the label moves
// to the first, and Cancel sends nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nodeAt, linkMiddle } from './idea-board-fixture.mjs';
import { Key, aiKey, click, clickNode, dialogText, position, press, recordedAt, snapshot, waitDialog, waitFor, withAiBoard } from './idea-ai-helpers.mjs';
import { composeInto } from './idea-helpers.mjs';

const byTitle = (snap, t) => snap.nodes.find((n) => n.title === t);

test('missing link on a labelled double arrow: two double arrows, the label on the first; Cancel sends nothing', { timeout: 120000 }, async () => {
  await withAiBoard({ settings: { ipAiApi: 'local', lastMissingLinkPrompt: '再会のきっかけ' } }, async (s, double) => {
    await nodeAt(s, 260, 300, '旅', ['たび']);
    await nodeAt(s, 60, 470, '剣', ['けん']);
    await clickNode(s, '旅');
    await clickNode(s, '剣', [Key.CONTROL, Key.SHIFT]);
    await waitFor(async () => (await snapshot(s)).links.length === 1, { message: 'double arrow' });
    const mid = await linkMiddle(s, 0);
    await s.driver.actions().move({ x: Math.round(mid.x), y: Math.round(mid.y) }).doubleClick().perform();
    await waitFor(() => s.run(() => window.__ideaBoard.board.isEditing), { message: 'label editor' });
    await composeInto(s, '宿敵', { readings: ['しゅく', 'てき'] });
    await press(s, [Key.CONTROL], Key.ENTER);
    await waitFor(async () => (await snapshot(s)).links[0].label === '宿敵', { message: 'label' });
    const base = await position(s);
    await click(s, mid.x, mid.y + 2);
    await waitFor(() => s.run(() => window.__ideaBoard.board.selectedItem?.name() === 'link-group'), { message: 'link selected' });

    // Cancel: no request, nothing stored.
    await aiKey(s);
    await waitDialog(s);
    assert.equal(await dialogText(s), '再会のきっかけ');
    // The board under the dialog is blurred: by the dialog's backdrop filter
    // where the window is composited, by its own filter where it is not.
    const underDialog = () => s.run(() => [window.__HOST__.composited, getComputedStyle(document.getElementById('ip-wrapper')).filter]);
    const [composited, blurred] = await underDialog();
    assert.equal(blurred, composited ? 'none' : 'blur(2px)');
    await (await s.driver.findElement({ css: '#dyn-btn-cancel' })).click();
    await waitFor(async () => (await dialogText(s)) === null, { message: 'dialog gone' });
    assert.equal((await underDialog())[1], 'none');
    assert.equal(double.on('local').length, 0);

    double.reply('local', '嵐の夜に再会する');
    await (await s.driver.findElement({ css: '#ip-ai-btn' })).click();
    await waitDialog(s);
    await (await s.driver.findElement({ css: '#dyn-btn-ok' })).click();
    const snap = await recordedAt(s, double, base + 1, 'missing link recorded');
    const user = double.on('local')[0].json.messages[1].content;
    assert.match(user, /\nタイプ: 相互作用・対立\n概要: 「旅」と「剣」が互いに影響し合う、あるいは対立する関係性です。\n具体的な作用の内容: 「宿敵」\n/);
    assert.match(user, /「再会のきっかけ」を提案してください。/);
    const bridge = byTitle(snap, '嵐の夜に再会する');
    assert.deepEqual(
      snap.links.map((l) => [l.from, l.to, l.type, l.label]),
      [[byTitle(snap, '旅').id, bridge.id, 'double_arrow', '宿敵'], [bridge.id, byTitle(snap, '剣').id, 'double_arrow', '']],
    );
    // The label shows, at the middle of its new link.
    const shown = await s.run(() => {
      const link = window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'link-group')[0];
      const label = link.findOne('.link-label-group');
      const p = link.findOne('.link-shape-1').points();
      return { visible: label.visible(), dx: label.x() + label.width() / 2 - (p[0] + p[2]) / 2, dy: label.y() + label.height() / 2 - (p[1] + p[3]) / 2 };
    });
    assert.equal(shown.visible, true);
    assert.ok(Math.abs(shown.dx) < 0.01 && Math.abs(shown.dy) < 0.01, JSON.stringify(shown));
  });
});
