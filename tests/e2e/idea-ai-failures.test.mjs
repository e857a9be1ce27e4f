// The board's AI actions when things go wrong: error statuses, empty and
// unusable replies, a refused connection, Escape while waiting, a missing key,
// a cancelled dialog. Each leaves the board and its history as they were.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nodeAt } from './idea-board-fixture.mjs';
import {
  Key, aiKey, band, busy, chooseProvider, clickNode, consoleLines, dialogText, messages, position, press, readSettings, snapshot, waitBusy, waitDialog, waitFor, waitIdle, withAiBoard,
} from './idea-ai-helpers.mjs';

/** Runs an action that must fail with one alert; the board and its history stay. */
async function failsWith(s, ws, act, alert) {
  const before = await snapshot(s);
  const at = await position(s);
  const seen = (await messages(s)).length;
  ws.answer(null);
  await act();
  await waitFor(async () => (await messages(s)).length > seen, { message: `alert ${alert}`, timeout: 15000 });
  await waitIdle(s);
  const said = (await messages(s)).at(-1);
  if (alert instanceof RegExp) assert.match(said, alert);
  else assert.equal(said, alert);
  assert.deepEqual(await snapshot(s), before);
  assert.equal(await position(s), at);
}

test('groq: 429, an empty reply, no usable idea, a rubber-band single node; the dialog cancelled and run empty', { timeout: 120000 }, async () => {
  await withAiBoard({ settings: { ipAiApi: 'groq' } }, async (s, double, ws, home) => {
    await nodeAt(s, 260, 300, '旅', ['たび']);
    await nodeAt(s, 60, 470, '剣', ['けん']);
    await clickNode(s, '旅');
    double.reply('groq', { status: 429 });
    await failsWith(s, ws, () => aiKey(s), 'AI Error: Groq API Error: Too Many Requests');
    double.reply('groq', { json: { choices: [{ message: { role: 'assistant' } }] } });
    await failsWith(s, ws, () => aiKey(s), 'AI Error: AIから有効な応答が得られませんでした。');
    double.reply('groq', '・・\n- \n  ');
    await failsWith(s, ws, () => aiKey(s), 'AI Error: パース可能なアイデアがありませんでした。');
    double.reply('groq', { body: 'not json' });
    await failsWith(s, ws, () => aiKey(s), /^AI Error: .+/);
    assert.equal(double.on('groq').length, 4);

    // One node caught by the rubber band is not a clicked node.
    await band(s, { x: 230, y: 270 }, { x: 320, y: 340 });
    await waitFor(() => s.run(() => window.__ideaBoard.board.selectedNodes.length === 1), { message: 'one by the band' });
    await failsWith(s, ws, () => aiKey(s), 'AIで展開したいノードを1つ選択してください。');
    assert.equal(double.on('groq').length, 4);

    // Alchemy's dialog: Escape sends and stores nothing; an empty run sends the empty instruction and stores it.
    await band(s, { x: 20, y: 270 }, { x: 420, y: 530 });
    await waitFor(() => s.run(() => window.__ideaBoard.board.selectedNodes.length === 2), { message: 'two selected' });
    await aiKey(s);
    await waitDialog(s);
    await press(s, [], Key.ESCAPE);
    await waitFor(async () => (await dialogText(s)) === null, { message: 'dialog closed' });
    assert.equal(readSettings(home).lastAlchemyPrompt, undefined);
    assert.equal(await s.run(() => window.__ideaBoard.board.selectedNodes.length), 2, 'Escape reached the board');
    await aiKey(s);
    await waitDialog(s);
    await press(s, [], Key.BACK_SPACE);
    double.reply('groq', { status: 503 });
    await failsWith(s, ws, () => press(s, [], Key.ENTER), 'AI Error: Groq API Error: Service Unavailable');
    assert.equal(readSettings(home).lastAlchemyPrompt, '');
    assert.match(double.on('groq').at(-1).json.messages[1].content, /^以下の複数の要素と矛盾なく調和する、新たな「」を提案してください。/);
    await aiKey(s);
    await waitDialog(s);
    assert.equal(await dialogText(s), 'これらの要素を組み合わせた新しいプロット展開');
    await press(s, [], Key.ESCAPE);
    assert.equal(double.on('groq').length, 5);
  });
});

test('gemini: the model is one encoded path segment; Escape aborts a slow request quietly; keys and clicks wait while busy', { timeout: 120000 }, async () => {
  await withAiBoard({ settings: { geminiModel: 'exp/model?x=1' } }, async (s, double, ws) => {
    await nodeAt(s, 260, 300, '旅', ['たび']);
    await clickNode(s, '旅');
    const before = await snapshot(s);
    const at = await position(s);
    double.reply('gemini', { stall: true });
    await aiKey(s);
    await waitBusy(s);
    const overlay = await s.run(() => {
      const o = document.getElementById('ai-loading-overlay');
      const cs = getComputedStyle(o);
      // The board under it is blurred: by its backdrop filter where the window is composited, by its own filter where not.
      const under = getComputedStyle(document.getElementById('ip-wrapper')).filter;
      return { text: o.textContent, z: cs.zIndex, cursor: cs.cursor, top: document.elementFromPoint(300, 500) === o, blurred: window.__HOST__.composited ? under === 'none' : under !== 'none' };
    });
    assert.deepEqual(overlay, { text: 'AI is thinking...Mode: Free Association', z: '9999', cursor: 'wait', top: true, blurred: true });
    const [req] = await double.waitFor('gemini');
    assert.equal(req.path, '/v1beta/models/exp%2Fmodel%3Fx%3D1:generateContent');
    // Keys are swallowed: no group, no new node.
    await press(s, [Key.CONTROL], 'g');
    await press(s, [Key.SHIFT], Key.ENTER);
    assert.equal(await busy(s), true);
    await press(s, [], Key.ESCAPE);
    await waitIdle(s);
    assert.deepEqual(await snapshot(s), before);
    assert.equal(await position(s), at);
    assert.deepEqual(await messages(s), []);
    assert.ok((await consoleLines(s)).includes('AI Task was aborted by user.'));
    // The board takes keys again.
    await press(s, [Key.CONTROL], 'g');
    await waitFor(async () => (await snapshot(s)).groups.length === 1, { message: 'group after the abort' });
  });
});

test('an unknown stored provider is the local server and the selector says so; the overlay without text still blocks; a refused connection and a missing key', { timeout: 120000 }, async () => {
  await withAiBoard({ settings: { ipAiApi: 'openai', showAiThinkingOverlay: false, geminiApiKey: '' } }, async (s, double, ws) => {
    assert.equal(await s.run(() => document.getElementById('ip-ai-display').textContent), 'Local AI');
    await nodeAt(s, 260, 300, '旅', ['たび']);
    await clickNode(s, '旅');
    const at = await position(s);
    double.reply('local', { text: '一つだけ', delayMs: 1500 });
    await aiKey(s);
    await waitBusy(s);
    const overlay = await s.run(() => {
      const o = document.getElementById('ai-loading-overlay');
      return { children: o.childElementCount, bg: getComputedStyle(o).backgroundColor, top: document.elementFromPoint(300, 500) === o };
    });
    assert.deepEqual(overlay, { children: 0, bg: 'rgba(0, 0, 0, 0)', top: true });
    await press(s, [Key.CONTROL], 'g');
    await waitFor(async () => (await position(s)) === at + 1, { message: 'one idea recorded', timeout: 15000 });
    const snap = await snapshot(s);
    assert.deepEqual([snap.nodes.map((n) => n.title), snap.groups.length, snap.links.length], [['旅', '一つだけ'], 0, 1]);
    assert.equal(double.on('local').length, 1);

    // The local server is gone: the connection is refused.
    await press(s, [Key.CONTROL], 'z');
    await waitFor(async () => (await position(s)) === at, { message: 'undone' });
    await clickNode(s, '旅');
    await double.close();
    await failsWith(s, ws, () => aiKey(s), /^AI Error: .+/);

    // Gemini without a key says so, and sends nothing.
    // The node is still selected: a failure leaves the selection too.
    await chooseProvider(s, 'gemini');
    assert.equal(await s.run(() => window.__ideaBoard.board.selectedItem?.name()), 'node-group');
    await failsWith(s, ws, () => aiKey(s), 'AI Error: Gemini API Key が設定されていません。');
    assert.equal(double.on('gemini').length, 0);
  });
});
