// Shared set-up of the chat window tests: the service doubles, a program
// whose AI origin is theirs, the chat window opened as a user opens it, and
// probes of what the window shows.
import { Key } from 'selenium-webdriver';
import { startAiDoubles } from './ai-doubles.mjs';
import { workspace, writeSettings, editorReady, spyRequests, waitFor, tempHome } from './main-helpers.mjs';
import { press, pressClosing, withProgram } from './harness.mjs';

export const GEMINI_KEY = 'AIza-e2e-chat-gemini-3c1d';
export const GROQ_KEY = 'gsk-e2e-chat-groq-77ae';

/** Starts the program with the doubles and runs `body(s, double, ws, home)` in the main window. */
export async function withChatProgram({ settings = {}, home = tempHome(), ws = workspace(), double: given } = {}, body) {
  const double = given ?? (await startAiDoubles());
  writeSettings(home, { geminiApiKey: GEMINI_KEY, groqApiKey: GROQ_KEY, localLlmUrl: `${double.origin}/v1/chat/completions`, ...settings });
  try {
    return await withProgram(
      { args: [ws.file('one.md')], home, env: { CALVENOR_TEST_DIALOGS: ws.answers, CALVENOR_TEST_AI_ORIGIN: double.origin }, ready: editorReady },
      (s) => body(s, double, ws, home),
    );
  } finally {
    if (!given) await double.close();
  }
}

/** Ctrl+Shift+A in the main editor, then the chat window once its page has started. */
export async function openChat(s) {
  await s.window('main');
  await press(s, [Key.CONTROL, Key.SHIFT], 'a');
  await s.window('ai_chat');
  await s.waitForPage(() => !!(window.__chatPage && window.__chatPage.ready), { message: 'chat start-up', timeout: 15000 });
  await spyRequests(s, 'plugin:dialog|ask', '__asks');
}

/** Opens the chat in a program started with the doubles. */
export const withChat = (options, body) =>
  withChatProgram(options, async (s, double, ws, home) => {
    await openChat(s);
    return body(s, double, ws, home);
  });

export const busy = (s) => s.run(() => window.__chatPage.isChatBusy);
export const waitIdle = (s, message = 'the chat idle again') => waitFor(async () => (await busy(s)) === false, { message, timeout: 15000 });

/** Types into the input as a user does and sends with Ctrl+Enter. */
export async function send(s, text) {
  const input = await s.driver.findElement({ css: '#message-input' });
  await input.click();
  // Line feeds go in as the Enter key, which is a new line in the input.
  const parts = String(text).split('\n').flatMap((p, i) => (i ? [Key.ENTER, p] : [p]));
  await input.sendKeys(...parts);
  await press(s, [Key.CONTROL], Key.ENTER);
}

/** Sends and waits for the reply to end. */
export async function ask(s, double, route, text, reply) {
  const before = double.on(route).length;
  if (reply !== undefined) double.reply(route, reply);
  await send(s, text);
  await double.waitFor(route, before + 1);
  await waitIdle(s);
}

/** The rows as the user sees them. */
export const rows = (s) =>
  s.run(() =>
    [...document.querySelectorAll('#chat-log .message-row')].map((r) => ({
      id: r.dataset.messageId,
      classes: r.className,
      sender: r.querySelector('.message-sender').textContent,
      text: r.querySelector('.message-bubble').innerText.trim(),
      html: r.querySelector('.message-bubble').innerHTML,
    })),
  );

export const messages = (s) => s.run(() => window.__chatPage.chatMessages.map((m) => ({ role: m.role, content: m.content })));

export const toasts = (s) => s.run(() => [...document.querySelectorAll('#notification-container .toast-notification')].map((t) => t.textContent));

/** Ctrl+Shift+A in the chat window: the window closes under the key press. */
export async function closeChatByKey(s) {
  await pressClosing(s, [Key.CONTROL, Key.SHIFT], 'a');
  await waitFor(async () => !(await s.hasWindow('ai_chat')), { message: 'chat closed by its own key' });
}

/** Clicks the button of a row (edit, delete, regenerate, copy). */
export async function clickRowButton(s, index, action) {
  const b = await s.driver.findElement({ css: `.message-row[data-message-id="${index}"] .action-btn[data-action="${action}"]` });
  await b.click();
}

export { press, waitFor, Key };
