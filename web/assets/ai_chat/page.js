// The chat window's start: page state, the settings it reads, the controls
// and listeners it wires, and the reopening of the last chat log.
import { convertFileSrc, emit, invoke, listen, osType } from '../shared/host.js';
import { load as loadStore } from '../shared/store.js';
import { currentWindow } from '../shared/window.js';
import { ChatProviderClient } from './provider-client.js';
import { applyProviderChange, settingsFromStore } from './chat-settings.js';
import { COLOUR_KEYS, applyCustomColors, applyGlow, setDarkMode } from './appearance.js';
import { copyMsg, deleteMsg, editMsg, onStreamUpdate, regenMsg, renderAll, submitInput } from './conversation.js';
import { LAST_LOG_KEY, chatLogLoader, clearChatLog, openChatLog, saveChatLog, saveChatLogAs, sendChatToEditor } from './logs.js';
import { chatKeyAction, submitsMessage } from './keys.js';
import { setProviderText, wireContextMenu, wireProviderSelector, wireTitleButtons } from './titlebar.js';
import { showToast } from './toast.js';

/** A 1×1 fully transparent PNG: the avatar of a role without a picture. */
export const defaultAvatar =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR4nGNgAAIAAAUAAXpeqz8AAAAASUVORK5CYII=';

const INPUT_MAX_PX = 240;
const STORE_KEYS = [
  'geminiApiKey', 'geminiModel', 'groqApiKey', 'groqModel', 'localLlmUrl', 'localLlmModel', 'aiSystemPrompt', 'aiMaxTokens', 'selectedApiType',
  'isDarkMode', 'aiChatUserName', 'aiChatAiName', 'aiChatUserIconPath', 'aiChatAiIconPath', ...Object.keys(COLOUR_KEYS), 'userFontFamily',
  LAST_LOG_KEY,
];
const GLOW_KEYS = ['enableGlow', 'glowColor', 'glowRadius'];

const avatarOf = (path) => (typeof path === 'string' && path !== '' ? convertFileSrc(path) : defaultAvatar);
const nameOr = (v, fallback) => (typeof v === 'string' && v !== '' ? v : fallback);

function createPage() {
  const $ = (id) => document.getElementById(id);
  const page = {
    chatMessages: [],
    isChatBusy: false,
    currentLogPath: null,
    settings: { apiType: 'gemini' },
    store: null,
    identity: { userName: 'User', aiName: 'AI', userAvatar: defaultAvatar, aiAvatar: defaultAvatar },
    os: osType(),
    turn: null,
    el: {
      log: $('chat-log'),
      form: $('chat-form'),
      input: $('message-input'),
      send: $('send-btn'),
      toasts: $('notification-container'),
      selectorTrigger: $('api-selector-trigger'),
      selectorText: $('api-selector-text'),
      selectorOptions: $('api-selector-options'),
    },
  };
  page.client = new ChatProviderClient((text, done) => onStreamUpdate(page, text, done));
  page.fitInput = () => {
    const { input } = page.el;
    input.style.height = 'auto';
    input.style.height = `${Math.min(input.scrollHeight, INPUT_MAX_PX)}px`;
  };
  return page;
}

/** The keys' stored values, read in one call. */
async function readStore(store, keys) {
  const record = await store.record();
  return Object.fromEntries(keys.map((k) => [k, record[k]]));
}

const glowValues = (page) => readStore(page.store, GLOW_KEYS);

function actionsOf(page) {
  const win = currentWindow();
  return {
    clearChat: () => clearChatLog(page),
    saveLog: () => saveChatLog(page),
    saveLogAs: () => saveChatLogAs(page),
    openLog: () => openChatLog(page),
    sendToEditor: () => sendChatToEditor(page),
    closeWindow: () => win.close(),
    toggleMaximize: () => win.toggleMaximize(),
    toggleTheme: () => emit('subwindow-toggle-theme'),
    openSettings: () => emit('open-settings'),
    swallow: () => {},
  };
}

async function chooseProvider(page, value, text) {
  page.settings.apiType = value;
  await page.client.updateSettings(page.settings);
  if (page.store) {
    await page.store.set('selectedApiType', value);
    await page.store.save();
  }
  showToast(page.el.toasts, `Switched to ${text}`);
  setProviderText(page, value);
}

function setupChatControls(page) {
  const actions = actionsOf(page);
  wireProviderSelector(page, (value, text) => chooseProvider(page, value, text));

  const { form, input, log } = page.el;
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    submitInput(page).catch((err) => console.error('Send failed:', err));
  });
  input.addEventListener('keydown', (e) => {
    if (!submitsMessage(e)) return;
    e.preventDefault();
    form.requestSubmit();
  });
  input.addEventListener('input', page.fitInput);

  log.addEventListener('click', (e) => {
    const target = e.target instanceof Element ? e.target : null;
    const link = target?.closest('a[href]');
    if (link) {
      // Links in replies open in the system browser; the window never navigates.
      e.preventDefault();
      const href = link.getAttribute('href');
      if (/^https?:\/\//i.test(href)) invoke('open_in_browser', { path: href }).catch((err) => console.error('open_in_browser:', err));
      return;
    }
    const button = target?.closest('.action-btn');
    if (!button || button.disabled) return;
    const i = Number(button.closest('.message-row')?.dataset.messageId);
    const run = { edit: editMsg, delete: deleteMsg, regenerate: regenMsg, copy: copyMsg }[button.dataset.action];
    if (run && Number.isInteger(i)) Promise.resolve(run(page, i)).catch((err) => console.error(`${button.dataset.action} failed:`, err));
  });

  wireTitleButtons({
    'ai-close-btn': actions.closeWindow,
    'ai-fullscreen-btn': actions.toggleMaximize,
    'ai-clear-log-btn': actions.clearChat,
    'ai-save-log-btn': actions.saveLogAs,
    'ai-save-overwrite-btn': actions.saveLog,
    'ai-load-log-btn': actions.openLog,
  });
  wireContextMenu(actions);

  document.addEventListener('keydown', (e) => {
    const name = chatKeyAction(e, { isMac: page.os === 'macos' });
    if (!name) return;
    e.preventDefault();
    e.stopPropagation();
    Promise.resolve(actions[name]()).catch((err) => console.error(`${name} failed:`, err));
  });
}

async function onSettingsChanged(page, p) {
  applyProviderChange(page.settings, p);
  await page.client.updateSettings(page.settings);
  applyCustomColors(p);
  const { identity } = page;
  if ('aiChatUserName' in p) identity.userName = p.aiChatUserName ?? '';
  if ('aiChatAiName' in p) identity.aiName = p.aiChatAiName ?? '';
  if ('aiChatUserIconPath' in p) identity.userAvatar = avatarOf(p.aiChatUserIconPath);
  if ('aiChatAiIconPath' in p) identity.aiAvatar = avatarOf(p.aiChatAiIconPath);
  if (GLOW_KEYS.some((k) => k in p)) applyGlow(await glowValues(page));
  if (typeof p.selectedApiType === 'string' && p.selectedApiType !== '') setProviderText(page, p.selectedApiType);
  renderAll(page);
}

async function initChatPage(page) {
  try {
    page.store = await loadStore('.settings.dat');
    const stored = await readStore(page.store, STORE_KEYS);
    if (stored.isDarkMode === true) setDarkMode(true);
    page.settings = settingsFromStore(stored);
    setProviderText(page, page.settings.apiType);
    await page.client.updateSettings(page.settings);
    page.identity = {
      userName: nameOr(stored.aiChatUserName, 'User'),
      aiName: nameOr(stored.aiChatAiName, 'AI'),
      userAvatar: avatarOf(stored.aiChatUserIconPath),
      aiAvatar: avatarOf(stored.aiChatAiIconPath),
    };
    applyCustomColors(stored);
    setupChatControls(page);
    await listen('settings-changed', ({ payload }) => {
      if (payload && typeof payload === 'object') onSettingsChanged(page, payload).catch((e) => console.error('settings-changed:', e));
    });
    await listen('app:theme-changed', async ({ payload }) => {
      setDarkMode(payload?.isDarkMode === true);
      applyGlow(await glowValues(page));
    });
    applyGlow(await glowValues(page));
    const last = stored[LAST_LOG_KEY];
    if (typeof last === 'string' && last !== '') {
      console.log('Auto-loading session:', last);
      await chatLogLoader(page, last);
    }
  } catch (e) {
    console.error('Init Error:', e);
  } finally {
    page.ready = true;
  }
}

export function startChatPage() {
  const page = createPage();
  // What the end-to-end tests read; they drive the page through its controls.
  globalThis.__chatPage = page;
  return initChatPage(page);
}
