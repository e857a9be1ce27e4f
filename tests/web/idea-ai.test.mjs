// The board's AI requests without a page: the bodies each provider gets, the
// reply paths, idea lines, node text from a reply, placement, the prompts and
// the stored-provider rule.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  SYSTEM, alchemyElements, alchemyPrompt, boardRequest, caretContext, contextLimit, freeAssociationPrompt, ideaTarget, missingLinkPrompt, nodeTextOf, numberOr,
  parseIdeas, readBoardReply, relationOf, stageList, statusLabel, storedOr, templatePlan, templatePrompt,
} from '../../web/assets/idea_processor/ai-requests.js';
import { providerOf } from '../../web/assets/idea_processor/ai-selector.js';

const req = { base: 'http://127.0.0.1:9', url: 'http://127.0.0.1:9/v1/chat/completions', apiKey: 'secret-key', model: 'm', system: 'S', user: 'U' };

test('request bodies: Gemini with contents and systemInstruction only, the model one encoded path segment; chat bodies with max_tokens only when given', () => {
  const g = boardRequest('gemini', { ...req, model: 'gemini/../x?key=1' });
  assert.equal(g.url, 'http://127.0.0.1:9/v1beta/models/gemini%2F..%2Fx%3Fkey%3D1:generateContent');
  assert.deepEqual(g.headers, { 'Content-Type': 'application/json', 'x-goog-api-key': 'secret-key' });
  assert.equal(g.body, '{"contents":[{"role":"user","parts":[{"text":"U"}]}],"systemInstruction":{"parts":[{"text":"S"}]}}');

  const groq = boardRequest('groq', { ...req, maxTokens: 200 });
  assert.equal(groq.url, 'http://127.0.0.1:9/openai/v1/chat/completions');
  assert.deepEqual(groq.headers, { 'Content-Type': 'application/json', Authorization: 'Bearer secret-key' });
  assert.equal(groq.body, '{"model":"m","messages":[{"role":"system","content":"S"},{"role":"user","content":"U"}],"max_tokens":200,"temperature":0.7}');

  const local = boardRequest('local', { ...req, apiKey: undefined });
  assert.equal(local.url, req.url);
  assert.deepEqual(local.headers, { 'Content-Type': 'application/json' });
  assert.equal(local.body, '{"model":"m","messages":[{"role":"system","content":"S"},{"role":"user","content":"U"}],"temperature":0.7}');
  // Any other provider value is the local server; no key goes into any URL.
  assert.equal(boardRequest('ollama?', { ...req, apiKey: 'secret-key' }).url, req.url);
  for (const r of [g, groq, local]) assert.doesNotMatch(r.url, /secret-key/);
  assert.deepEqual(['gemini', 'groq', 'local', 'other'].map(statusLabel), ['Gemini API Error', 'Groq API Error', 'Local LLM API Error', 'Local LLM API Error']);
});

test('reply text: the first part of the first candidate, or the first choice; a missing member gives the empty text', () => {
  assert.equal(readBoardReply('gemini', { candidates: [{ content: { parts: [{ text: 'a' }, { text: 'b' }] } }] }), 'a');
  assert.equal(readBoardReply('groq', { choices: [{ message: { content: 'c' } }] }), 'c');
  assert.equal(readBoardReply('local', { choices: [{ message: { content: 'd' } }] }), 'd');
  for (const data of [{}, { candidates: [] }, { candidates: [{ content: {} }] }, null])
    assert.equal(readBoardReply('gemini', data), '');
  for (const data of [{}, { choices: [] }, { choices: [{ message: {} }] }, { choices: [{ message: { content: 5 } }] }])
    assert.equal(readBoardReply('local', data), '');
});

test('idea lines: bullets and numbers 1 to 9 stripped, blanks dropped, three at most', () => {
  assert.deepEqual(parseIdeas('1. 雨の駅\n\n- 古い手紙\r\n・ 猫の足跡\n* 四つ目'), ['雨の駅', '古い手紙', '猫の足跡']);
  assert.deepEqual(parseIdeas('10. 十番目'), ['0. 十番目']);
  assert.deepEqual(parseIdeas('  \n- \n・・'), []);
  assert.deepEqual(parseIdeas('<b>太字</b>'), ['<b>太字</b>']);
});

test('node text from a reply: 50 characters stay a whole title, 51 are cut with "...", a line break makes the text long', () => {
  const fifty = 'あ'.repeat(50);
  assert.deepEqual(nodeTextOf(fifty), { title: fifty, content: '' });
  assert.deepEqual(nodeTextOf(`${fifty}い`), { title: `${fifty}...`, content: `${fifty}い` });
  assert.deepEqual(nodeTextOf('短い\n続き'), { title: '短い...', content: '短い\n続き' });
  assert.deepEqual(nodeTextOf('\n本文'), { title: '...', content: '\n本文' });
});

test('ideas around the source: -90°, 30°, 150° for three, -90° and 90° for two, on a 250 circle, less (60, 30)', () => {
  const c = { x: 1000, y: 1000 };
  const round = (p) => ({ x: Math.round(p.x), y: Math.round(p.y) });
  assert.deepEqual([0, 1, 2].map((k) => round(ideaTarget(c, k, 3))), [{ x: 940, y: 720 }, { x: 1157, y: 1095 }, { x: 723, y: 1095 }]);
  assert.deepEqual([0, 1].map((k) => round(ideaTarget(c, k, 2))), [{ x: 940, y: 720 }, { x: 940, y: 1220 }]);
  assert.deepEqual(round(ideaTarget(c, 0, 1)), { x: 940, y: 720 });
});

test('settings read as numbers: fallbacks, and the cloud limits of the context', () => {
  assert.deepEqual([undefined, null, '', 0, 'x', '0'].map((v) => numberOr(v, 7)), [7, 7, 7, 7, 7, 7]);
  assert.equal(numberOr('120', 7), 120);
  assert.deepEqual([undefined, '', 0].map((v) => storedOr(v, 30)), [30, 30, 30]);
  assert.equal(storedOr(80, 30), 80);
  assert.equal(contextLimit(10000, 'local', 4000), 10000);
  assert.equal(contextLimit(10000, 'gemini', 4000), 4000);
  assert.equal(contextLimit(10000, 'groq', 2000), 2000);
  assert.equal(contextLimit(undefined, 'groq', 4000), 2000);
});

test('prompts of free association, alchemy and missing link, with the cut marker and the relation rows', () => {
  assert.equal(
    freeAssociationPrompt('旅', 30),
    '「旅」という言葉から連想される、あるいはそれに続く創造的なアイデアを3つ出力してください。\n条件：\n- 1つのアイデアにつき 30文字以内 に収めること\n- 3つのアイデアを改行で区切って出力すること（箇条書きの「・」などは不要）',
  );
  const elements = alchemyElements([{ title: '剣', contentText: '古い' }, { title: '盾', contentText: '' }], 2000);
  assert.equal(elements, '【要素 1: 剣】\n古い\n\n【要素 2: 盾】\n\n\n');
  assert.equal(alchemyElements([{ title: '剣', contentText: 'x'.repeat(20) }], 13), '【要素 1: 剣】\nxxx\n\n(※文字数制限により以降カット)');
  assert.equal(alchemyPrompt('新展開', 200, 'E'), '以下の複数の要素と矛盾なく調和する、新たな「新展開」を提案してください。\n出力は 200文字以内 に収めてください。\n\nE');
  assert.deepEqual(relationOf('double_arrow', 'A', 'B'), { type: '相互作用・対立', summary: '「A」と「B」が互いに影響し合う、あるいは対立する関係性です。' });
  assert.deepEqual(relationOf('toString', 'A', 'B'), { type: '', summary: '' });
  const ml = missingLinkPrompt({ instruction: '出来事', from: { title: '起', contentText: 'x' }, to: { title: '結', contentText: '' }, linkType: 'arrow', label: '', length: 200 });
  const lines = ml.split('\n');
  assert.equal(lines[0], '');
  assert.equal(lines[1], '以下の2つの要素（起点と終点）の間に介在し、両者を繋ぐための「出来事」を提案してください。');
  assert.equal(lines[13], '概要: 「起」から「結」へと働きかける関係性です。');
  assert.equal(lines[14], '具体的な作用の詳細は未定義です。');
  assert.equal(lines.at(-2), '出力は 200文字以内 に収め、続きの文章のみを出力してください。');
  assert.equal(lines.at(-1), '');
  assert.match(missingLinkPrompt({ instruction: '', from: { title: 'a', contentText: '' }, to: { title: 'b', contentText: '' }, linkType: 'line', label: '裏切る', length: 9 }), /\n具体的な作用の内容: 「裏切る」\n/);
  assert.ok(SYSTEM.missingLink.startsWith('あなたは創造的なプロットメイカーです。'));
});

test('template completion: stage list, plan with gone members and long titles, step 0 when not listed, the context before the caret', () => {
  assert.equal(stageList('three-act-structure'), '1. 第一幕：発端\n2. 第二幕：葛藤\n3. 第三幕：結末');
  assert.equal(stageList('unknown'), '');
  const titles = { a: '始まり', c: 'x'.repeat(81) };
  const { plan, step } = templatePlan(['a', 'gone', 'c'], (id) => titles[id] ?? null, 'c');
  assert.equal(plan, `1. 始まり\n3. ${'x'.repeat(80)}...\n`);
  assert.equal(step, 3);
  assert.equal(templatePlan(['a'], (id) => titles[id] ?? null, 'z').step, 0);
  const prompt = templatePrompt({ archetype: 'three-act-structure', plan, step, context: '前の文' });
  assert.ok(prompt.startsWith('あなたは「three-act-structure」という構造に沿って執筆しています。\n本来の構成：\n1. 第一幕：発端\n'));
  assert.ok(prompt.includes(`...\n\n\n現在は 【第3ステップ】 を執筆中です。\n`));
  assert.ok(prompt.endsWith('\n【これまでの文章】\n前の文'));
  assert.equal(caretContext('0123456789', 8, 3), '567');
  assert.equal(caretContext('0123456789', 2, 3), '01');
});

test('stored provider: missing is Gemini, the three stay, anything else is the local server', () => {
  assert.deepEqual([undefined, '', 'gemini', 'groq', 'local', 'openai', 42].map(providerOf), ['gemini', 'gemini', 'gemini', 'groq', 'local', 'local', 'gemini']);
});
