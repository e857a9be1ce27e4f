// The conversation's rules: what is sent, how edit, delete and regenerate
// cut the list, where a streamed reply lands, and the window's keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyReply, chatMessagesFor, cutBefore, editedText, geminiTurns, historyToSend, regenerateFrom, replyLimit } from '../../web/assets/ai_chat/history.js';
import { chatKeyAction, submitsMessage } from '../../web/assets/ai_chat/keys.js';
import { applyProviderChange, providerLabel, settingsFromStore } from '../../web/assets/ai_chat/chat-settings.js';

const u = (content) => ({ role: 'user', content });
const a = (content) => ({ role: 'assistant', content });

test('edit, delete and regenerate keep the entries before the one chosen', () => {
  const list = [u('一'), a('返事1'), u('二'), a('返事2')];
  const cases = [
    // [what, index, kept by cutBefore, what regenerate asks with (null: refused)]
    ['the first entry', 0, [], null],
    ['the first reply', 1, [u('一')], [u('一')]],
    ['the second question', 2, [u('一'), a('返事1')], null],
    ['the last reply', 3, [u('一'), a('返事1'), u('二')], [u('一'), a('返事1'), u('二')]],
  ];
  for (const [what, i, kept, regen] of cases) {
    assert.deepEqual(cutBefore(list, i), kept, what);
    assert.deepEqual(regenerateFrom(list, i), regen, what);
  }
  assert.equal(list.length, 4, 'the list itself is not changed');
  // A loaded log may start with the assistant, or hold two replies in a row.
  assert.equal(regenerateFrom([a('x')], 0), null);
  assert.equal(regenerateFrom([u('q'), a('x'), a('y')], 2), null);
  assert.equal(regenerateFrom([{ role: 'system', content: 's' }, a('y')], 1), null);
});

test('an edit sends only a new, non-blank text', () => {
  assert.equal(editedText('元の文', '  新しい文 \n'), '新しい文');
  assert.equal(editedText('元の文', ' 元の文 '), null);
  assert.equal(editedText('元の文', ' \n\t'), null);
});

test('the placeholder is never sent; a streamed reply lands in the last assistant entry', () => {
  assert.deepEqual(historyToSend([u('q'), a('...')]), [u('q')]);
  assert.deepEqual(historyToSend([u('q'), a('答え')]), [u('q'), a('答え')]);
  const list = [u('q'), a('...')];
  assert.equal(applyReply(list, '途中'), 1);
  assert.deepEqual(list, [u('q'), a('途中')]);
  const other = [u('q')];
  assert.equal(applyReply(other, 'x'), 1);
  assert.deepEqual(other, [u('q'), a('x')]);
});

test('the request forms of the history', () => {
  const history = [u('一'), a('二'), { role: 'system', content: '三' }, u('四')];
  assert.deepEqual(geminiTurns(history.slice(0, -1)), [
    { role: 'user', parts: [{ text: '一' }] },
    { role: 'model', parts: [{ text: '二' }] },
    { role: 'system', parts: [{ text: '三' }] },
  ]);
  assert.deepEqual(chatMessagesFor(history, ''), history);
  assert.deepEqual(chatMessagesFor(history, undefined), history);
  assert.deepEqual(chatMessagesFor([u('x')], 'sys')[0], { role: 'system', content: 'sys' });
  for (const [v, want] of [[undefined, 2000], [0, 2000], [10, 10], ['300', 300]]) assert.equal(replyLimit(v), want, String(v));
});

test('the settings record from the store and from a change', () => {
  const r = settingsFromStore({ geminiApiKey: 'k', geminiModel: '', groqModel: 'g', localLlmUrl: 'http://127.0.0.1:9/v1/chat/completions', aiMaxTokens: 0, selectedApiType: '' });
  assert.deepEqual(r, { apiType: 'gemini', geminiApiKey: 'k', groqModel: 'g', localUrl: 'http://127.0.0.1:9/v1/chat/completions', maxTokens: 2000 });
  applyProviderChange(r, { geminiApiKey: null, groqApiKey: 'gk', aiSystemPrompt: '作家', aiMaxTokens: 50, localLlmModel: 'm' });
  assert.equal(r.geminiApiKey, 'k', 'null leaves a field alone');
  assert.deepEqual([r.groqApiKey, r.systemPrompt, r.maxTokens, r.localModel, r.apiType], ['gk', '作家', 50, 'm', 'gemini']);
  applyProviderChange(r, { selectedApiType: 'groq' });
  assert.equal(r.apiType, 'groq');
  assert.deepEqual(['gemini', 'groq', 'local', '', 'other'].map(providerLabel), ['Gemini', 'Groq', 'Local LLM', 'Local LLM', 'Local LLM']);
});

test('the window keys, and Enter while an input method composes', () => {
  const k = (key, mods = {}) => ({ key, ctrlKey: false, metaKey: false, shiftKey: false, isComposing: false, keyCode: 0, ...mods });
  const cases = [
    [k('t', { ctrlKey: true }), 'toggleTheme'],
    [k('s', { ctrlKey: true }), 'saveLog'],
    [k('S', { ctrlKey: true, shiftKey: true }), null],
    [k('o', { metaKey: true }), 'openLog'],
    [k('C', { ctrlKey: true, shiftKey: true }), 'clearChat'],
    [k('A', { ctrlKey: true, shiftKey: true }), 'closeWindow'],
    [k('F11'), 'toggleMaximize'],
    [k('F2'), 'openSettings'],
    [k('f', { ctrlKey: true }), 'swallow'],
    [k('p', { ctrlKey: true }), 'swallow'],
    [k('P', { ctrlKey: true, shiftKey: true }), null],
    [k('r', { ctrlKey: true }), 'swallow'],
    [k('R', { ctrlKey: true, shiftKey: true }), 'swallow'],
    [k('a'), null],
    [k('Enter'), null],
    [k('s', { ctrlKey: true, isComposing: true }), null],
    [k('s', { ctrlKey: true, keyCode: 229 }), null],
  ];
  for (const [e, want] of cases) assert.equal(chatKeyAction(e), want, JSON.stringify(e));
  assert.equal(chatKeyAction(k('F11'), { isMac: true }), null);
  assert.equal(chatKeyAction(k('f', { ctrlKey: true, metaKey: true }), { isMac: true }), 'toggleMaximize');

  assert.equal(submitsMessage(k('Enter', { ctrlKey: true })), true);
  assert.equal(submitsMessage(k('Enter', { metaKey: true })), true);
  assert.equal(submitsMessage(k('Enter')), false, 'a plain Enter is a new line');
  assert.equal(submitsMessage(k('Enter', { ctrlKey: true, isComposing: true })), false);
  assert.equal(submitsMessage(k('Enter', { ctrlKey: true, keyCode: 229 })), false);
});
