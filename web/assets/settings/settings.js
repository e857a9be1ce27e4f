// The settings window: a form over the settings store; Apply stores every
// value and tells every window, a few buttons store and tell at once.
import '../shared/painting.js';
import '../shared/window-layer.css';
import './settings.css';
import './kept-keys-note.js';
import { emit, invoke } from '../shared/host.js';
import { load } from '../shared/store.js';
import { message, open } from '../shared/dialog.js';
import { type as osType } from '../shared/os.js';
import { currentWindow } from '../shared/window.js';
import { applyPlan, backgroundLabel, fileName, presetFor, shownValue } from './settings-form.js';
import { attachColorPicker } from './color-picker.js';
import { initThemeControls } from './themes.js';
import { COLOUR_FIELDS } from './colour-fields.js';

const $ = (id) => document.getElementById(id);

// Plain fields: settings key -> [element id, kind]
const FIELDS = {
  editorMaxWidth: ['editor-width-input', 'text'],
  editorLineHeight: ['line-height-input', 'text'],
  editorPaddingX: ['editor-padding-x', 'text'],
  editorLineBreak: ['line-break-select', 'text'],
  editorWordBreak: ['word-break-select', 'text'],
  editorAlign: ['editor-align-select', 'text'],
  editorBlur: ['editor-blur-range', 'text'],
  pandocPath: ['pandoc-path', 'text'],
  sillyTavernPath: ['silly-tavern-path', 'text'],
  shellPath: ['shell-path', 'text'],
  terminalDefaultCwd: ['terminal-cwd', 'text'],
  codeLanguage: ['code-language-select', 'text'],
  codeFontSize: ['code-font-size-input', 'text'],
  codeLineWrap: ['code-line-wrapping', 'check'],
  mdHardBreaks: ['check-md-hard-breaks', 'check'],
  useUiBg: ['use-ui-bg', 'check'],
  enableGlow: ['check-enable-glow', 'check'],
  glowRadius: ['input-glow-radius', 'text'],
  geminiApiKey: ['gemini-api-key', 'text'],
  geminiModel: ['gemini-model', 'text'],
  groqApiKey: ['groq-api-key', 'text'],
  groqModel: ['groq-model', 'text'],
  localLlmUrl: ['local-llm-url', 'text'],
  localLlmModel: ['local-llm-model', 'text'],
  aiMaxTokens: ['ai-max-tokens', 'text'],
  faMaxTokens: ['fa-max-tokens', 'text'],
  aiContextLimit: ['ai-context-limit', 'text'],
  showAiThinkingOverlay: ['check-ai-thinking-overlay', 'check'],
  aiSystemPrompt: ['ai-system-prompt', 'text'],
  aiChatUserName: ['user-name', 'text'],
  aiChatAiName: ['ai-name', 'text'],
};

const PRESETS = [
  ['gemini-model', 'gemini-model-preset'],
  ['groq-model', 'groq-model-preset'],
  ['local-llm-url', 'local-llm-url-preset'],
];

const pending = { bg: null, bgm: null, userIcon: null, aiIcon: null };
let store = null;
let selectedApiType;

const storedOrNone = (record, key) => {
  const v = record[key];
  return v === undefined || v === null || v === '' ? null : v;
};

function setField(key, value) {
  const [id, kind] = FIELDS[key];
  const el = $(id);
  if (!el) return;
  if (kind === 'check') el.checked = !!value;
  else el.value = value === undefined || value === null ? '' : String(value);
}

function readForm() {
  const f = {};
  for (const [key, [id, kind]] of Object.entries(FIELDS)) {
    const el = $(id);
    f[key] = el ? (kind === 'check' ? el.checked : el.value) : undefined;
  }
  for (const [key, [id]] of Object.entries(COLOUR_FIELDS)) f[key] = $(id)?.value ?? '';
  const font = $('font-family-select');
  f.userFontFamily = font ? font.value : 'default';
  f.codeFontFamily = $('code-font-family-select')?.value ?? 'default';
  return f;
}

function setLabel(id, text) {
  const el = $(id);
  if (el) el.textContent = text;
}

function setPendingBg(path, label) {
  pending.bg = path;
  setLabel('current-bg-image-path', label);
}

function wireTabs() {
  const buttons = document.querySelectorAll('.tab-btn');
  for (const b of buttons) {
    b.addEventListener('click', () => {
      for (const other of buttons) {
        const on = other === b;
        other.classList.toggle('active', on);
        $(other.dataset.tab)?.classList.toggle('active', on);
      }
    });
  }
}

async function fillFontList(selectId, firstLabel, storedFamily, failText) {
  const select = $(selectId);
  try {
    const names = await invoke('get_system_fonts');
    if (!select) return;
    select.replaceChildren(new Option(firstLabel, 'default'), ...names.map((n) => new Option(n, n)));
    // A family no longer installed leaves the list without a selection.
    select.value = storedFamily;
    if (select.value !== storedFamily) select.selectedIndex = -1;
  } catch (e) {
    console.error(failText, e);
  }
}

async function storeAndTell(key, value) {
  try {
    if (value === null) await store.delete(key);
    else await store.set(key, value);
    await store.save();
  } catch (e) {
    console.error('Setting could not be stored', e);
  }
  await emit('settings-changed', { [key]: value });
}

const pick = (options) => open(options).then((p) => (typeof p === 'string' ? p : null));
const exeFilter = () => [{ name: 'Executables', extensions: [osType() === 'windows' ? 'exe' : ''] }];
const imageFilter = (exts) => [{ name: 'Images', extensions: exts }];

function wireButtons() {
  $('btn-select-bg-image')?.addEventListener('click', async () => {
    const p = await pick({ title: '背景画像を選択', filters: imageFilter(['png', 'jpg', 'jpeg', 'gif', 'webp']) });
    if (!p) return;
    setPendingBg(p, fileName(p));
    await storeAndTell('userBackgroundImagePath', p);
  });
  $('btn-clear-bg-image')?.addEventListener('click', async () => {
    setPendingBg(null, '(デフォルト)');
    await storeAndTell('userBackgroundImagePath', null);
  });
  $('btn-none-bg-image')?.addEventListener('click', async () => {
    setPendingBg('nothing', '(なし)');
    await storeAndTell('userBackgroundImagePath', 'nothing');
  });
  $('btn-select-bgm')?.addEventListener('click', async () => {
    const p = await pick({ title: 'BGMを選択', filters: [{ name: 'Audio', extensions: ['mp3', 'wav', 'ogg'] }] });
    if (!p) return;
    pending.bgm = p;
    setLabel('current-bgm-path', fileName(p));
    await storeAndTell('userBgmPath', p);
  });
  $('btn-clear-bgm')?.addEventListener('click', async () => {
    pending.bgm = null;
    setLabel('current-bgm-path', '(デフォルト)');
    await storeAndTell('userBgmPath', null);
  });

  const fillFrom = (buttonId, fieldId, options) =>
    $(buttonId)?.addEventListener('click', async () => {
      const p = await pick(options());
      if (p && $(fieldId)) $(fieldId).value = p;
    });
  fillFrom('btn-select-pandoc', 'pandoc-path', () => ({ filters: exeFilter() }));
  fillFrom('btn-select-shell', 'shell-path', () => ({ title: 'シェルを選択', filters: exeFilter() }));
  fillFrom('btn-select-cwd', 'terminal-cwd', () => ({ title: 'ディレクトリを選択', directory: true }));
  fillFrom('btn-select-silly-tavern', 'silly-tavern-path', () => ({ title: 'ディレクトリを選択', directory: true }));

  for (const [who, labelId] of [['userIcon', 'user-icon-path'], ['aiIcon', 'ai-icon-path']]) {
    const base = who === 'userIcon' ? 'user' : 'ai';
    $(`btn-select-${base}-icon`)?.addEventListener('click', async () => {
      const p = await pick({ filters: imageFilter(['png', 'jpg', 'jpeg', 'webp', 'gif']) });
      if (!p) return;
      pending[who] = p;
      setLabel(labelId, fileName(p));
    });
    $(`btn-clear-${base}-icon`)?.addEventListener('click', () => {
      pending[who] = null;
      setLabel(labelId, '(Default)');
    });
  }

  const blur = $('editor-blur-range');
  blur?.addEventListener('input', () => setLabel('blur-val', `${blur.value}px`));
  const radius = $('input-glow-radius');
  radius?.addEventListener('input', () => setLabel('glow-radius-val', `${radius.value}px`));

  for (const [fieldId, presetId] of PRESETS) {
    $(presetId)?.addEventListener('change', () => {
      const field = $(fieldId);
      if (field) field.value = $(presetId).value;
    });
  }
}

async function apply() {
  try {
    const { writes, payload } = applyPlan({
      ...readForm(),
      pendingBg: pending.bg,
      pendingBgm: pending.bgm,
      pendingUserIcon: pending.userIcon,
      pendingAiIcon: pending.aiIcon,
      selectedApiType,
    });
    const sets = Object.fromEntries(writes.filter(([, v]) => v !== undefined));
    await store.setMany(sets);
    // Unset paths are removed, not stored as null.
    await Promise.all(writes.filter(([, v]) => v === undefined).map(([key]) => store.delete(key)));
    await store.save();
    selectedApiType = payload.selectedApiType;
    await emit('settings-changed', payload);
  } catch (e) {
    await message(`設定の保存に失敗しました: ${e}`);
  }
}

const closeWindow = () => currentWindow().close();

function wireKeys() {
  document.addEventListener('keydown', (e) => {
    // Keys typed into an IME conversion belong to it.
    if (e.isComposing || e.keyCode === 229) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    if (e.key === 'F2') {
      e.preventDefault();
      closeWindow();
    } else if (ctrl && !e.shiftKey && (key === 'f' || key === 'p')) {
      e.preventDefault();
    } else if (ctrl && key === 'r') {
      e.preventDefault();
    }
  });
}

async function fillForm() {
  const stored = await store.record();
  pending.bg = storedOrNone(stored, 'userBackgroundImagePath');
  pending.bgm = storedOrNone(stored, 'userBgmPath');
  pending.userIcon = storedOrNone(stored, 'aiChatUserIconPath');
  pending.aiIcon = storedOrNone(stored, 'aiChatAiIconPath');
  selectedApiType = stored.selectedApiType ?? undefined;
  for (const key of Object.keys(FIELDS)) setField(key, shownValue(key, stored[key]));
  setLabel('blur-val', `${$('editor-blur-range')?.value ?? 0}px`);
  for (const [key, [inputId, swatchId]] of Object.entries(COLOUR_FIELDS)) {
    const input = $(inputId);
    if (!input) continue;
    input.value = shownValue(key, stored[key]);
    attachColorPicker($(swatchId), input, $(swatchId)?.dataset.popup === 'left' ? 'left' : 'bottom');
  }
  setLabel('glow-radius-val', `${$('input-glow-radius')?.value ?? 5}px`);
  setLabel('current-bg-image-path', backgroundLabel(pending.bg));
  setLabel('current-bgm-path', pending.bgm ? fileName(pending.bgm) : '');
  setLabel('user-icon-path', pending.userIcon ? fileName(pending.userIcon) : '(Default)');
  setLabel('ai-icon-path', pending.aiIcon ? fileName(pending.aiIcon) : '(Default)');
  for (const [fieldId, presetId] of PRESETS) {
    const select = $(presetId);
    if (!select) continue;
    select.value = presetFor($(fieldId)?.value ?? '', [...select.options].map((o) => o.value));
  }
  return stored;
}

export async function initSettingsPage() {
  wireTabs();
  if (osType() !== 'macos') document.body.classList.add('painted-backdrop');
  store = await load('.settings.dat');
  if (!$('save-settings-btn') || !$('settings-btn-close')) {
    console.error('Critical UI elements not found');
    return;
  }
  const stored = await fillForm();
  fillFontList('code-font-family-select', 'Monospace (Default)', shownValue('codeFontFamily', stored.codeFontFamily), 'Code Font loading failed:');
  wireButtons();
  fillFontList('font-family-select', 'デフォルト (Ctrl+Shift+Fで切替)', shownValue('userFontFamily', stored.userFontFamily), 'Font loading failed:');
  $('save-settings-btn').addEventListener('click', apply);
  $('settings-btn-close').addEventListener('click', closeWindow);
  wireKeys();
  await initThemeControls({ store, readForm, setPendingBg });
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.body.dataset.ready = 'true';
}

async function start() {
  try {
    await initSettingsPage();
  } catch (e) {
    console.error('Settings page failed', e);
    await message(`設定画面のエラー: ${e}`).catch(() => {});
  }
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();
