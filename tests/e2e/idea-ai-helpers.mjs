// Shared set-up of the board's AI tests: the service doubles, a program whose
// AI origin is the doubles', keys and a local URL in its settings, the board
// opened from the main editor, and what the board page reported.
import { startAiDoubles } from './ai-doubles.mjs';
import { withProgram, tempHome } from './harness.mjs';
import { editorReady, readSettings, workspace, writeSettings } from './main-helpers.mjs';
import { Key, atPosition, click, drag, nodeBox, openFromMain, press, snapshot, waitFor } from './idea-helpers.mjs';
import { spyDialogs, messages } from './idea-board-fixture.mjs';

export const GEMINI_KEY = 'AIza-e2e-board-gemini-5c1d';
export const GROQ_KEY = 'gsk-e2e-board-groq-77e0';
export const LABEL = { gemini: 'Gemini (Cloud)', groq: 'Groq (Cloud)', local: 'Local AI' };

export const SYSTEM = {
  freeAssociation: 'あなたは創造的なブレインストーミングのアシスタントです。余計な前置きや説明、マークダウンの装飾は一切出力せず、結果のテキストのみを出力してください。',
  alchemy: 'あなたは創造的なブレインストーミングのアシスタントです。提示された複数の異なるアイデアや要素を踏まえて、ユーザーの指示に従って新しいアイデアを生み出してください。余計な前置きやマークダウンは不要です。',
  missingLink: 'あなたは創造的なプロットメイカーです。提示された「起点」と「終点」のギャップを埋める、論理的かつドラマチックな「ミッシングリンク（繋ぎの展開）」を提案してください。余計な前置きやマークダウンは不要です。',
};

/** The exact body each provider must receive. */
export function expectedBody(provider, system, user, maxTokens) {
  if (provider === 'gemini') return JSON.stringify({ contents: [{ role: 'user', parts: [{ text: user }] }], systemInstruction: { parts: [{ text: system }] } });
  const model = provider === 'groq' ? 'llama-3.3-70b-versatile' : 'local-model';
  const body = { model, messages: [{ role: 'system', content: system }, { role: 'user', content: user }] };
  if (maxTokens !== undefined) body.max_tokens = maxTokens;
  body.temperature = 0.7;
  return JSON.stringify(body);
}

/**
 * Runs `body(s, double, ws, home)` with the board open, the program pointed at
 * fresh doubles, the dialogs and the console of the board page recorded.
 */
export async function withAiBoard({ settings = {} } = {}, body) {
  const double = await startAiDoubles();
  const ws = workspace();
  const home = tempHome();
  writeSettings(home, { geminiApiKey: GEMINI_KEY, groqApiKey: GROQ_KEY, localLlmUrl: `${double.origin}/v1/chat/completions`, ...settings });
  try {
    return await withProgram(
      { home, env: { CALVENOR_TEST_DIALOGS: ws.answers, CALVENOR_TEST_AI_ORIGIN: double.origin, FW_CONSOLE_TO_STDOUT: '1' }, ready: editorReady },
      async (s) => {
        await openFromMain(s);
        await spyDialogs(s);
        await s.run(() => {
          window.__console = [];
          for (const level of ['log', 'warn', 'error', 'info', 'debug']) {
            const real = console[level].bind(console);
            console[level] = (...args) => {
              window.__console.push(args.map((a) => (a instanceof Error ? `${a.name}: ${a.message}` : typeof a === 'string' ? a : JSON.stringify(a))).join(' '));
              real(...args);
            };
          }
        });
        return body(s, double, ws, home);
      },
    );
  } finally {
    await double.close();
  }
}

export const consoleLines = (s) => s.run(() => window.__console);
export { messages, readSettings };

/** The user picks a provider in the board's selector. */
export async function chooseProvider(s, value) {
  await (await s.driver.findElement({ css: '#ip-ai-display' })).click();
  await (await s.driver.findElement({ css: `#ip-ai-options .custom-option[data-value="${value}"]` })).click();
  await waitFor(async () => (await s.run(() => document.getElementById('ip-ai-display').textContent)) === LABEL[value], { message: `${value} chosen` });
}

/**
 * The board's snapshot once the history stands at `at`. A wait that runs out
 * says where the action stopped: the history, the busy state, the requests
 * the doubles saw, each node's growth, the alerts and the page's console.
 */
export async function recordedAt(s, double, at, what) {
  try {
    return await waitFor(async () => ((await position(s)) === at ? snapshot(s) : null), { message: what, timeout: 15000 });
  } catch (err) {
    const state = await s
      .run(() => {
        const { board } = window.__ideaBoard;
        const nodes = board.layer.getChildren((c) => c.name() === 'node-group');
        return {
          position: board.history.position,
          entries: board.history.entries.length,
          busy: board.isAiBusy,
          overlay: !!document.getElementById('ai-loading-overlay'),
          dialog: !!document.getElementById('dynamic-str-input'),
          nodes: nodes.map((n) => [n.findOne('.text')?.text(), n.opacity(), n.scaleX()]),
          links: board.layer.getChildren((c) => c.name() === 'link-group').length,
          selected: board.selectedItem?.name() ?? null,
          alerts: window.__messages?.map((m) => m.message),
          console: window.__console?.slice(-20),
        };
      })
      .catch((e) => `page unreadable: ${e.name}: ${e.message}`);
    err.message += `\nrequests: ${double.requests.map((r) => r.path).join(', ')}\nboard: ${JSON.stringify(state)}`;
    throw err;
  }
}

export const position = (s) => s.run(() => window.__ideaBoard.board.history.position);
export const busy = (s) => s.run(() => window.__ideaBoard.board.isAiBusy || !!document.getElementById('ai-loading-overlay'));
export const waitIdle = (s) => waitFor(async () => !(await busy(s)), { message: 'idle again', timeout: 15000 });
export const waitBusy = (s) => waitFor(() => busy(s), { message: 'busy' });
export const aiKey = (s) => press(s, [Key.CONTROL, Key.SHIFT], 'f');

/** Clicks a node by its title. */
export async function clickNode(s, title, mods = []) {
  const b = await nodeBox(s, title);
  await click(s, b.cx, b.cy, mods);
}

/** A rubber band from one empty point to another. */
export const band = (s, from, to) => drag(s, from, to);

/** The instruction dialog is up, with this text. */
export const dialogText = (s) => s.run(() => document.getElementById('dynamic-str-input')?.value ?? null);
export const waitDialog = (s) => waitFor(async () => (await dialogText(s)) !== null, { message: 'instruction dialog' });

export { Key, atPosition, click, press, snapshot, waitFor };
