// The board's AI actions against the service doubles, one program per
// provider: free association, node alchemy and missing link each send the
// exact body, land on the board as nodes and links, and undo in one step.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nodeAt, linkMiddle } from './idea-board-fixture.mjs';
import {
  GEMINI_KEY, GROQ_KEY, Key, LABEL, SYSTEM, aiKey, atPosition, band, chooseProvider, click, clickNode, consoleLines, dialogText, expectedBody, messages, position, press,
  readSettings, recordedAt, snapshot, waitDialog, waitFor, withAiBoard,
} from './idea-ai-helpers.mjs';
import { composeInto } from './idea-helpers.mjs';

const ROUTE = { gemini: 'gemini', groq: 'groq', local: 'local' };
const PATH = { gemini: '/v1beta/models/gemini-2.5-flash:generateContent', groq: '/openai/v1/chat/completions', local: '/v1/chat/completions' };

const faPrompt = (word) =>
  `「${word}」という言葉から連想される、あるいはそれに続く創造的なアイデアを3つ出力してください。\n条件：\n- 1つのアイデアにつき 30文字以内 に収めること\n- 3つのアイデアを改行で区切って出力すること（箇条書きの「・」などは不要）`;
const alchemyPrompt = (instruction) =>
  `以下の複数の要素と矛盾なく調和する、新たな「${instruction}」を提案してください。\n出力は 200文字以内 に収めてください。\n\n【要素 1: 旅】\n\n\n【要素 2: 剣】\n\n\n`;
const missingLinkPrompt = (instruction) =>
  '\n' +
  [
    `以下の2つの要素（起点と終点）の間に介在し、両者を繋ぐための「${instruction}」を提案してください。`,
    '', '【起点】', 'タイトル: 旅', '内容: ', '', '【終点】', 'タイトル: 剣', '内容: ', '',
    '【現在の二者の関係性】', 'タイプ: 一方通行の作用・影響', '概要: 「旅」から「剣」へと働きかける関係性です。', '具体的な作用の詳細は未定義です。', '',
    '【指示】', '上記の「関係性」を踏まえ、起点から終点へと至るまでの論理的なミッシングリンク（繋ぎの展開）を執筆してください。',
    '出力は 200文字以内 に収め、続きの文章のみを出力してください。',
  ].map((l) => `${l}\n`).join('');

const byTitle = (snap, t) => snap.nodes.find((n) => n.title === t);
const near = (a, b, what) => assert.ok(Math.abs(a - b) < 0.01, `${what}: ${a} is not ${b}`);

/** The one request of an action: path, key header and exact body. */
function checkRequest(double, provider, n, system, user, maxTokens) {
  const reqs = double.on(ROUTE[provider]);
  assert.equal(reqs.length, n, `${provider} requests`);
  const r = reqs.at(-1);
  assert.equal(r.method, 'POST');
  assert.equal(r.path, PATH[provider]);
  assert.equal(r.headers['content-type'], 'application/json');
  assert.equal(r.headers['x-goog-api-key'], provider === 'gemini' ? GEMINI_KEY : undefined);
  assert.equal(r.headers.authorization, provider === 'groq' ? `Bearer ${GROQ_KEY}` : undefined);
  assert.equal(r.body, expectedBody(provider, system, user, maxTokens));
}

/** A node's centre in board units, as the page holds its box. */
const centre = (s, title) =>
  s.run((t) => {
    const n = window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'node-group').find((c) => c.findOne('.text').text() === t);
    const bg = n.findOne('.background');
    return { x: n.x() + bg.width() / 2, y: n.y() + bg.height() / 2 };
  }, title);

async function allThreeActions(provider) {
  await withAiBoard({}, async (s, double, ws, home) => {
    if (provider !== 'gemini') await chooseProvider(s, provider);
    assert.equal(await s.run(() => document.getElementById('ip-ai-display').textContent), LABEL[provider]);
    await nodeAt(s, 260, 300, '旅', ['たび']);
    await nodeAt(s, 60, 470, '剣', ['けん']);
    const start = await snapshot(s);
    const base = await position(s);
    const route = ROUTE[provider];

    // Free association: three ideas around the node, an arrow to each; markup stays text.
    double.reply(route, '1. 雨の駅\n- 古い手紙\n・ <b>猫</b>の足跡\n四つ目の案');
    const c = await centre(s, '旅');
    await clickNode(s, '旅');
    await aiKey(s);
    let snap = await recordedAt(s, double, base + 1, 'free association recorded');
    checkRequest(double, provider, 1, SYSTEM.freeAssociation, faPrompt('旅'));
    const ideas = ['雨の駅', '古い手紙', '<b>猫</b>の足跡'];
    assert.deepEqual(snap.nodes.map((n) => n.title), ['旅', '剣', ...ideas]);
    const source = byTitle(snap, '旅');
    assert.deepEqual(snap.links.map((l) => [l.from, l.to, l.type]), ideas.map((t) => [source.id, byTitle(snap, t).id, 'arrow']));
    ideas.forEach((t, k) => {
      const a = ((-90 + k * 120) * Math.PI) / 180;
      near(byTitle(snap, t).x, c.x + 250 * Math.cos(a) - 60, `${t} x`);
      near(byTitle(snap, t).y, c.y + 250 * Math.sin(a) - 30, `${t} y`);
    });
    await press(s, [Key.CONTROL], 'z');
    await atPosition(s, base, 'free association undone');
    assert.deepEqual(await snapshot(s), start);

    // Node alchemy: both nodes by the rubber band; the instruction typed through the input method.
    double.reply(route, '<i>新しい剣</i>\n二行目の説明');
    await band(s, { x: 20, y: 270 }, { x: 420, y: 530 });
    await waitFor(() => s.run(() => window.__ideaBoard.board.selectedNodes.length === 2), { message: 'two selected' });
    const [c1, c2] = [await centre(s, '旅'), await centre(s, '剣')];
    await aiKey(s);
    await waitDialog(s);
    assert.equal(await dialogText(s), 'これらの要素を組み合わせた新しいプロット展開');
    const typed = await composeInto(s, '新しい武器', { readings: ['あたら', 'しい', 'ぶ', 'き'] });
    assert.equal(typed.stillOpen, true, 'a key confirming the conversion ran or closed the dialog');
    await press(s, [], Key.ENTER);
    snap = await recordedAt(s, double, base + 1, 'alchemy recorded');
    checkRequest(double, provider, 2, SYSTEM.alchemy, alchemyPrompt('新しい武器'), 200);
    const made = byTitle(snap, '<i>新しい剣</i>...');
    assert.ok(made, 'the alchemy node');
    assert.equal(made.contentText, '<i>新しい剣</i>\n二行目の説明');
    near(made.x, (c1.x + c2.x) / 2 - 60, 'alchemy x');
    near(made.y, (c1.y + c2.y) / 2 - 30, 'alchemy y');
    assert.equal(snap.links.length, 0);
    assert.equal(await s.run(() => window.__ideaBoard.board.selectedNodes.length), 0);
    assert.equal(readSettings(home).lastAlchemyPrompt, '新しい武器');
    await press(s, [Key.CONTROL], 'z');
    await atPosition(s, base, 'alchemy undone');
    assert.deepEqual(await snapshot(s), start);

    // Missing link: an arrow split in two through a new node at its middle.
    await clickNode(s, '旅');
    await clickNode(s, '剣', [Key.SHIFT]);
    await atPosition(s, base + 1, 'arrow made');
    const linked = await snapshot(s);
    const mid = await linkMiddle(s, 0);
    const midBoard = await s.run(() => {
      const p = window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'link-group')[0].findOne('.link-shape').points();
      return { x: (p[0] + p[2]) / 2, y: (p[1] + p[3]) / 2 };
    });
    double.reply(route, '橋を渡る');
    await click(s, mid.x, mid.y);
    await waitFor(() => s.run(() => window.__ideaBoard.board.selectedItem?.name() === 'link-group'), { message: 'link selected' });
    await aiKey(s);
    await waitDialog(s);
    assert.equal(await dialogText(s), 'この2つの間を繋ぐ出来事や展開');
    await press(s, [], Key.ENTER);
    snap = await recordedAt(s, double, base + 2, 'missing link recorded');
    checkRequest(double, provider, 3, SYSTEM.missingLink, missingLinkPrompt('この2つの間を繋ぐ出来事や展開'), 200);
    const bridge = byTitle(snap, '橋を渡る');
    near(bridge.x, midBoard.x - 60, 'bridge x');
    near(bridge.y, midBoard.y - 60, 'bridge y');
    const [hero, sword] = [byTitle(snap, '旅'), byTitle(snap, '剣')];
    assert.deepEqual(snap.links.map((l) => [l.from, l.to, l.type, l.label]), [[hero.id, bridge.id, 'arrow', ''], [bridge.id, sword.id, 'arrow', '']]);
    assert.ok(!snap.links.some((l) => l.id === linked.links[0].id), 'the old link stays');
    await press(s, [Key.CONTROL], 'z');
    await atPosition(s, base + 1, 'missing link undone');
    assert.deepEqual(await snapshot(s), linked);

    // No key in any address, console line or alert.
    assert.deepEqual(await messages(s), []);
    const lines = (await consoleLines(s)).join('\n');
    for (const key of [GEMINI_KEY, GROQ_KEY]) {
      assert.ok(!lines.includes(key), 'a key in the console');
      assert.ok(!double.requests.some((r) => r.path.includes(key)), 'a key in an address');
    }
    if (provider !== 'gemini') assert.equal(readSettings(home).ipAiApi, provider);
  });
}

for (const provider of ['gemini', 'groq', 'local'])
  test(`${provider}: free association, node alchemy and missing link`, { timeout: 120000 }, () => allThreeActions(provider));
