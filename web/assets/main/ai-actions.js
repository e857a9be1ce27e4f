// The editor AI actions: Completion, Missing Link, Edit and Code Completion,
// their busy state, abort and error report. One action runs at a time; a
// reply goes into the tab where its action started, at the offset taken then.
import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import * as dialog from '../shared/dialog.js';
import { activeTab } from './state.js';
import { renderSidebar } from './sidebar.js';
import { DEFAULT_LOCAL_URL } from './ai-requests.js';
import { requestCodeFim, requestGeminiDirect, requestGroqDirect, requestLocalAiDirect } from './ai-client.js';
import {
  EDIT_KINDS, PROMPTS, capReply, cleanCodeReply, codeSides, completionContext, contextLimit, isBlank, missingLinkRequest, missingLinkSides, numberOr, resultBlock,
} from './ai-text.js';
import { setAiLoading, updateAiThinkingStyle } from './ai-overlay.js';
import { showDynamicInput } from './ai-length-dialog.js';
import { initMainAiSelector } from './ai-selector.js';

export { initMainAiSelector, setAiLoading, updateAiThinkingStyle, showDynamicInput };
export { requestCodeFim, requestGeminiDirect, requestGroqDirect, requestLocalAiDirect };

export const TAB_CLOSED_MESSAGE = 'AIの応答を挿入するタブが閉じられたため、応答は挿入されませんでした。';

const get = (app, key) => app.store.get(key);

async function localUrl(app) {
  const url = await get(app, 'localLlmUrl');
  return typeof url === 'string' && url !== '' ? url : DEFAULT_LOCAL_URL;
}

/** Sends a text action's request to the chosen provider. */
async function send(app, provider, text, systemPrompt, maxTokens, signal) {
  if (provider === 'gemini' || provider === 'groq') {
    const key = await get(app, provider === 'gemini' ? 'geminiApiKey' : 'groqApiKey');
    if (typeof key !== 'string' || key === '') throw new Error(provider === 'gemini' ? 'Gemini API Key is not set.' : 'Groq API Key is not set.');
    const request = provider === 'gemini' ? requestGeminiDirect : requestGroqDirect;
    return request(app, key, text, systemPrompt, maxTokens, signal);
  }
  return requestLocalAiDirect(app, await localUrl(app), text, systemPrompt, maxTokens, signal);
}

// From the busy test until the action ends, even before the overlay is up.
const claim = (app) => {
  if (app.state.isAiProcessing || app.aiClaimed) return false;
  app.aiClaimed = true;
  return true;
};
const release = (app) => {
  app.aiClaimed = false;
};

/** Runs the busy part of an action: overlay up, `body(signal)`, then back to idle whatever happened. */
async function busy(app, mode, body) {
  const { state } = app;
  state.isAiProcessing = true;
  app.aiAbortController = new AbortController();
  state.aiThinkingMode = mode;
  setAiLoading(app, true);
  try {
    await body(app.aiAbortController.signal);
  } catch (e) {
    handleAiError(app, e);
  } finally {
    state.aiThinkingMode = '';
    clearAiProcessingState(app);
    release(app);
  }
}

/** Where a reply goes: the tab shown now and a position in it. */
const targetAt = (app, pos) => ({ tab: activeTab(app.state), pos });

/**
 * Inserts `text` at the target and leaves the caret after it. The tab may no
 * longer be the one shown; when it was closed the user is told instead.
 */
function insertAt(app, { tab, pos }, text, { scroll = true } = {}) {
  if (!tab || !app.state.openTabs.includes(tab)) {
    console.warn('AI reply dropped: its tab was closed.');
    dialog.message(TAB_CLOSED_MESSAGE, { title: 'AI', kind: 'warning' }).catch(() => {});
    return;
  }
  const view = app.editorView;
  const shown = tab.path === app.state.activeTabPath;
  const doc = shown ? view.state.doc : tab.state.doc;
  const at = Math.min(pos, doc.length);
  const end = at + text.length;
  const spec = { changes: { from: at, insert: text }, selection: EditorSelection.cursor(end), userEvent: 'input.ai' };
  if (shown) {
    view.dispatch(scroll ? { ...spec, effects: EditorView.scrollIntoView(end, { y: 'center' }) } : spec);
  } else {
    tab.state = tab.state.update(spec).state;
    tab.isDirty = true;
    renderSidebar(app);
  }
}

/**
 * Runs one AI action: the claim is held while `prepare` reads what the action
 * needs; prepare returns the busy task ({label, run}) or nothing when there is
 * nothing to send, and then the claim is let go at once.
 */
async function runClaimed(app, prepare) {
  if (!claim(app)) return;
  let task;
  try {
    task = await prepare();
  } finally {
    if (!task) release(app);
  }
  await busy(app, task.label, task.run);
}

export async function runAiCompletion(app) {
  if (app.state.isCodeMode) return runCodeCompletion(app);
  return runClaimed(app, async () => {
    const provider = app.state.mainAiApi;
    const view = app.editorView;
    const caret = view.state.selection.main.head;
    const limit = contextLimit(await get(app, 'aiContextLimit'), provider, 2000);
    const context = completionContext(view.state.doc.toString(), caret, limit);
    if (isBlank(context)) return null;
    const target = targetAt(app, caret);
    console.log('AI Completion requested...');
    return {
      label: 'Completion',
      run: async (signal) => {
        const reply = await send(app, provider, context, PROMPTS.completion, undefined, signal);
        if (!reply) return;
        const cap = numberOr(await get(app, 'aiMaxTokens'), 2000);
        insertAt(app, target, capReply(reply, cap));
      },
    };
  });
}

export async function runAiMissingLink(app) {
  return runClaimed(app, async () => {
    const provider = app.state.mainAiApi;
    const view = app.editorView;
    const caret = view.state.selection.main.head;
    const limit = contextLimit(await get(app, 'aiContextLimit'), provider, 4000);
    const { before, after } = missingLinkSides(view.state.doc.toString(), caret, limit);
    if (isBlank(before) && isBlank(after)) {
      console.log('Context is empty. Aborting.');
      return null;
    }
    const target = targetAt(app, caret);
    const maxTokens = provider === 'gemini' || provider === 'groq' ? undefined : numberOr(await get(app, 'aiMaxTokens'), 1000);
    console.log('AI Missing Link Completion requested...');
    return {
      label: 'Missing Link',
      run: async (signal) => {
        const reply = await send(app, provider, missingLinkRequest(before, after), PROMPTS.missingLink, maxTokens, signal);
        if (reply) insertAt(app, target, reply);
      },
    };
  });
}

export async function runAiEdit(app, kind) {
  const edit = EDIT_KINDS[kind];
  if (!edit) return;
  return runClaimed(app, async () => {
    const sel = app.editorView.state.selection.main;
    if (sel.empty) {
      window.alert('テキストを選択してから実行してください。');
      return null;
    }
    const text = app.editorView.state.sliceDoc(sel.from, sel.to);
    const target = targetAt(app, sel.to);
    let n;
    if (kind === 'summary') {
      n = await showDynamicInput(app, 'Summary Length (Chars)', numberOr(await get(app, 'aiSummaryLength'), 200));
      if (n === null) return null;
      // Kept even if the request then fails or is aborted.
      await app.store.set('aiSummaryLength', n);
      await app.store.save();
    }
    const label = edit.label(n);
    const provider = app.state.mainAiApi;
    return {
      label,
      run: async (signal) => {
        const reply = await send(app, provider, text, edit.prompt(n), provider === 'groq' ? undefined : 8192, signal);
        if (reply) insertAt(app, target, resultBlock(label, reply));
      },
    };
  });
}

export async function runCodeCompletion(app) {
  return runClaimed(app, async () => {
    const view = app.editorView;
    const caret = view.state.selection.main.head;
    const { before, after } = codeSides(view.state.doc.toString(), caret);
    if (isBlank(before)) return null;
    const target = targetAt(app, caret);
    return {
      label: 'Code Completion',
      run: async (signal) => {
        const reply = await requestCodeFim(app, await localUrl(app), before, after, signal);
        if (isBlank(reply)) return;
        const code = cleanCodeReply(reply);
        if (code) insertAt(app, target, code, { scroll: false });
      },
    };
  });
}

export function abortAiProcessing(app) {
  if (!app.aiAbortController) return;
  console.log('Sending abort signal...');
  app.aiAbortController.abort();
}

export function handleAiError(app, e) {
  if (e?.name === 'AbortError') {
    console.log('AI Task was aborted by user.');
    return;
  }
  console.error(e);
  // Not waited for: the return to idle goes on while it is shown.
  dialog.message(`AI Error: ${e}`, { title: 'Error', kind: 'error' }).catch(() => {});
}

export function clearAiProcessingState(app) {
  app.state.isAiProcessing = false;
  app.aiAbortController = null;
  setAiLoading(app, false);
  app.editorView?.focus();
}
