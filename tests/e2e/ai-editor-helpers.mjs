// Shared set-up of the editor AI tests: the service doubles, a program whose
// AI origin is the doubles', keys and a local URL in its settings, and the
// user's ways in (selector, keys, context menu).
import { execFileSync } from 'node:child_process';
import { Key } from 'selenium-webdriver';
import { startAiDoubles } from './ai-doubles.mjs';
import { workspace, writeSettings, editorReady, editorText, spyRequests, waitFor, tempHome } from './main-helpers.mjs';
import { press, withProgram } from './harness.mjs';

export const GEMINI_KEY = 'AIza-e2e-gemini-key-7f3a';
export const GROQ_KEY = 'gsk-e2e-groq-key-91bc';

export const PROMPT = {
  completion: 'あなたは小説の執筆アシスタントです。渡された文章の続きを、文体やトーンを維持したまま執筆してください。続きの文章のみを出力し、挨拶や説明は不要です。',
  missingLink:
    'あなたは執筆アシスタントです。\n提示された「前半の文章」と「後半の文章」の間を自然に繋ぐ文章を執筆してください。\n文体やトーンは前後の文章に合わせてください。\n前半の末尾や後半の冒頭を繰り返さず、その間の出来事のみを出力してください。\n挨拶や説明は不要です。',
  translate: 'あなたはプロの翻訳家です。以下のテキストが日本語なら英語に、英語なら自然な日本語に翻訳してください。翻訳結果のみを出力し、解説は不要です。',
  summary: (n) => `あなたは優秀な編集者です。以下のテキストを**日本語で、およそ${n}文字以内**で要約してください。重要なポイントを逃さず、かつ簡潔にまとめてください。要約結果のみを出力してください。`,
  rewrite: 'あなたは文章のプロです。以下のテキストを、より分かりやすく、読みやすい文章にリライト（推敲）してください。元の意味を保ったまま、表現を洗練させてください。リライト結果のみを出力してください。',
};

const SAFETY = ['HARM_CATEGORY_HARASSMENT', 'HARM_CATEGORY_HATE_SPEECH', 'HARM_CATEGORY_SEXUALLY_EXPLICIT', 'HARM_CATEGORY_DANGEROUS_CONTENT'];

/** The exact body text each provider must receive. */
export const expectedBody = {
  gemini: (text, system, limit) =>
    JSON.stringify({
      system_instruction: { parts: { text: system } },
      contents: [{ role: 'user', parts: [{ text }] }],
      safetySettings: SAFETY.map((category) => ({ category, threshold: 'BLOCK_NONE' })),
      generationConfig: { maxOutputTokens: limit, temperature: 0.8 },
    }),
  chat: (model, text, system, limit) =>
    JSON.stringify({ model, messages: [{ role: 'system', content: system }, { role: 'user', content: text }], stream: false, max_tokens: limit, temperature: 0.7 }),
};

export const PROVIDER_ROUTE = { gemini: 'gemini', groq: 'groq', local: 'local' };
export const PROVIDER_LABEL = { gemini: 'Gemini (Cloud)', groq: 'Groq (Cloud)', local: 'Local AI' };

/** Runs `body(s, double, ws)` with the program pointed at fresh doubles. */
export async function withAiEditor({ settings = {}, args, localUrlPath = '/v1/chat/completions', env = {} } = {}, body) {
  const double = await startAiDoubles();
  const ws = workspace();
  const home = tempHome();
  writeSettings(home, { geminiApiKey: GEMINI_KEY, groqApiKey: GROQ_KEY, localLlmUrl: `${double.origin}${localUrlPath}`, ...settings });
  try {
    return await withProgram(
      { args: args ?? [ws.file('one.md')], home, env: { CALVENOR_TEST_DIALOGS: ws.answers, CALVENOR_TEST_AI_ORIGIN: double.origin, ...env }, ready: editorReady },
      async (s) => {
        await spyRequests(s, 'plugin:dialog|message', '__messages');
        return body(s, double, ws);
      },
    );
  } finally {
    await double.close();
  }
}

/** Sets the document and the selection: the fixture a case starts from. */
export const setDoc = (s, text, anchor, head = anchor) =>
  s.run(
    (t, a, h) => {
      const view = window.__editorApp.editorView;
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: t }, selection: { anchor: a ?? t.length, head: h ?? a ?? t.length } });
      view.focus();
    },
    text,
    anchor,
    head,
  );

export const selection = (s) =>
  s.run(() => {
    const m = window.__editorApp.editorView.state.selection.main;
    return { anchor: m.anchor, head: m.head };
  });

/** The user picks a provider in the sidebar selector. */
export async function chooseProvider(s, value) {
  await (await s.driver.findElement({ css: '#main-ai-display' })).click();
  await (await s.driver.findElement({ css: `#main-ai-options .custom-option[data-value="${value}"]` })).click();
  await waitFor(() => s.run(() => window.__editorApp.mainAiApi), { message: 'provider chosen' }).then(async () => {
    const now = await s.run(() => window.__editorApp.mainAiApi);
    if (now !== value) throw new Error(`provider is ${now}, not ${value}`);
  });
}


export { press };

export const altEnter = (s) => press(s, [Key.ALT], Key.ENTER);
export const shiftAltEnter = (s) => press(s, [Key.SHIFT, Key.ALT], Key.ENTER);

export const busy = (s) => s.run(() => !!window.__editorApp.isAiProcessing || !!document.getElementById('ai-loading-overlay'));
export const waitIdle = (s, message = 'idle again') => waitFor(async () => !(await busy(s)), { message, timeout: 15000 });
export const waitBusy = (s) => waitFor(() => busy(s), { message: 'busy' });

export const messages = (s) => s.run(() => window.__messages.map((m) => ({ message: m.message, title: m.title, kind: m.kind })));

const MENU_FROM_BOTTOM = { translate: 6, summary: 5, rewrite: 4 };

/** Right-clicks in the editor and picks an AI item of the native menu by keys. */
export async function contextMenuPick(s, kind) {
  const content = await s.driver.findElement({ css: '.cm-content' });
  await s.driver.actions().contextClick(content).perform();
  await new Promise((r) => setTimeout(r, 400));
  // Xvfb has no window manager: keys go to the grabbing menu; Up from nothing starts at the last item.
  execFileSync('xdotool', ['key', ...Array(MENU_FROM_BOTTOM[kind]).fill('Up'), 'Return']);
}

export { editorText, waitFor };
