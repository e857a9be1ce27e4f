// Template completion in the node editor pane, on a page in jsdom: a stand-in
// board layer, settings store, page API and fetch; the refusals, the request
// of each provider and the reply put in at the caret.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';

const dom = new JSDOM(
  `<!doctype html><body>
  <button id="ip-ai-display">Gemini (Cloud)</button>
  <div id="ip-ai-options">
    <div class="custom-option" data-value="gemini">Gemini (Cloud)</div>
    <div class="custom-option" data-value="groq">Groq (Cloud)</div>
    <div class="custom-option" data-value="local">Local AI</div>
  </div>
  <textarea id="ip-content-editor"></textarea></body>`,
  { pretendToBeVisual: true },
);
globalThis.window = dom.window;
globalThis.document = dom.window.document;
globalThis.navigator ??= dom.window.navigator;

const alerts = [];
globalThis.__HOST__ = {
  testAiOrigin: 'http://127.0.0.1:9',
  invoke: async (cmd, args) => {
    if (cmd === 'plugin:dialog|message') alerts.push(args.message);
    return null;
  },
};
const sent = [];
let replyWith = { choices: [{ message: { content: '続き' } }] };
globalThis.fetch = async (url, init) => {
  sent.push({ url, ...init });
  return { ok: true, status: 200, statusText: 'OK', json: async () => replyWith };
};

const { board, setStore } = await import('../../web/assets/idea_processor/state.js');
const { runTemplateCompletion } = await import('../../web/assets/idea_processor/ai-actions.js');
const { initAiSelector } = await import('../../web/assets/idea_processor/ai-selector.js');

const item = (kind, id, attrs = {}, title = '') => ({
  name: () => kind,
  id: () => id,
  getAttr: (k) => attrs[k],
  findOne: (sel) => (sel === '.text' ? { text: () => title } : null),
});

function useBoard({ nodes, groups, editing }) {
  const items = [...groups, ...nodes];
  board.layer = { getChildren: (f) => (f ? items.filter(f) : items) };
  board.editingNodeId = editing;
  board.isNodeEditorOpen = true;
}

async function useSettings(settings) {
  const store = { data: { ...settings }, get: async (k) => store.data[k], set: async (k, v) => void (store.data[k] = v), save: async () => {} };
  setStore(store);
  await initAiSelector();
  return store;
}

const field = () => document.getElementById('ip-content-editor');
const reset = () => {
  alerts.length = 0;
  sent.length = 0;
};

test('refusals: no parent, no such group, not a template root, the actantial model; nothing is sent', async () => {
  await useSettings({ ipAiApi: 'local' });
  const plain = item('container-group', 'g1', { isTemplateRoot: false, childNodeIds: ['n1'] });
  const greimas = item('container-group', 'g2', { isTemplateRoot: true, archetype: 'greimas', childNodeIds: ['n1'] });
  const cases = [
    [{ parentId: null }, [], 'このノードには親グループが設定されていません。'],
    [{ parentId: 'gone' }, [plain], '親テンプレートグループが見つかりません。'],
    [{ parentId: 'g1' }, [plain], '親グループがテンプレートルートとして設定されていません。'],
    [{ parentId: 'g2' }, [greimas], '行為者モデル（Actantial model）は構造設計用のため、文章の自動補完には対応していません。'],
  ];
  for (const [attrs, groups, alert] of cases) {
    reset();
    useBoard({ nodes: [item('node-group', 'n1', { isTemplateItem: true, ...attrs }, '始まり')], groups, editing: 'n1' });
    await runTemplateCompletion();
    await new Promise((r) => setTimeout(r, 0));
    assert.deepEqual(alerts, [alert]);
    assert.equal(sent.length, 0);
  }
  // A pane node that is gone: nothing at all.
  reset();
  useBoard({ nodes: [], groups: [], editing: 'n1' });
  await runTemplateCompletion();
  assert.deepEqual([alerts.length, sent.length], [0, 0]);
});

const heroGroup = (ids) => item('container-group', 'g', { isTemplateRoot: true, archetype: 'three-act-structure', childNodeIds: ids });

test('local: the plan, the step, the context before the caret and max_tokens 1000; the reply replaces the selection as text', async () => {
  reset();
  await useSettings({ ipAiApi: 'local', localLlmUrl: 'http://127.0.0.1:5555/v1/chat/completions', aiContextLimit: '2' });
  useBoard({
    nodes: [item('node-group', 'a', { parentId: 'g' }, '発端'), item('node-group', 'c', { parentId: 'g' }, '結末')],
    groups: [heroGroup(['a', 'gone', 'c'])],
    editing: 'c',
  });
  field().value = 'あいうえお';
  field().setSelectionRange(3, 4);
  replyWith = { choices: [{ message: { content: '<b>X</b>\n' } }] };
  await runTemplateCompletion();
  assert.equal(sent.length, 1);
  assert.equal(sent[0].url, 'http://127.0.0.1:5555/v1/chat/completions');
  const body = JSON.parse(sent[0].body);
  assert.deepEqual(Object.keys(body), ['model', 'messages', 'max_tokens', 'temperature']);
  assert.deepEqual([body.model, body.max_tokens, body.temperature], ['local-model', 1000, 0.7]);
  assert.equal(body.messages[0].content, 'あなたはプロの小説家です。物語の構造（アーキタイプ）を理解し、全体の流れに沿った執筆を行います。');
  assert.equal(
    body.messages[1].content,
    [
      'あなたは「three-act-structure」という構造に沿って執筆しています。', '本来の構成：', '1. 第一幕：発端', '2. 第二幕：葛藤', '3. 第三幕：結末', '',
      '現在の計画（各ノードのタイトル）：', '1. 発端', '3. 結末', '', '', '現在は 【第3ステップ】 を執筆中です。',
      '以下の続きを、文体やトーンを維持し、前後の流れと矛盾しないように執筆してください。', '出力は続きの文章のみとし、解説や挨拶は不要です。', '', '【これまでの文章】', 'いう',
    ].join('\n'),
  );
  assert.equal(field().value, 'あいう<b>X</b>\nお');
  assert.equal(field().selectionStart, 3 + '<b>X</b>\n'.length);
  assert.equal(board.isAiBusy, false);
  assert.equal(document.getElementById('ai-loading-overlay'), null);
});

test('gemini: the 1.5 model fallback, at most 2000 characters of context; groq without a key; an item outside its list is step 0', async () => {
  reset();
  await useSettings({ ipAiApi: 'gemini', geminiApiKey: 'k', aiContextLimit: 10000 });
  useBoard({ nodes: [item('node-group', 'z', { parentId: 'g' }, '外')], groups: [heroGroup(['a'])], editing: 'z' });
  field().value = 'x'.repeat(5000);
  field().setSelectionRange(5000, 5000);
  replyWith = { candidates: [{ content: { parts: [{ text: 'END' }] } }] };
  await runTemplateCompletion();
  assert.equal(sent[0].url, 'http://127.0.0.1:9/v1beta/models/gemini-1.5-flash:generateContent');
  const text = JSON.parse(sent[0].body).contents[0].parts[0].text;
  assert.ok(text.endsWith(`【これまでの文章】\n${'x'.repeat(2000)}`));
  assert.ok(!text.includes('x'.repeat(2001)));
  assert.match(text, /現在は 【第0ステップ】 を執筆中です。/);
  assert.ok(field().value.endsWith('xEND'));

  reset();
  await useSettings({ ipAiApi: 'groq', groqApiKey: '' });
  await runTemplateCompletion();
  await new Promise((r) => setTimeout(r, 0));
  assert.deepEqual([sent.length, alerts], [0, ['AI Error: Groq API Key is not set.']]);
});
