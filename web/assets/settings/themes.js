// The colour-theme controls: built-in and user themes, applied at once.
import { emit } from '../shared/host.js';
import { load } from '../shared/store.js';
import { ask, message } from '../shared/dialog.js';
import { SYSTEM_THEMES, systemTheme, themeFromForm, themeSettings } from './theme-presets.js';
import { paintSwatch } from './color-picker.js';
import { COLOUR_FIELDS } from './colour-fields.js';
import { windowLayerShown } from '../shared/window-layer.js';

const $ = (id) => document.getElementById(id);

/** The in-page name prompt; resolves to the trimmed text, or null. */
export function promptThemeName(title, initial) {
  return new Promise((resolve) => {
    const overlay = document.createElement('div');
    overlay.className = 'theme-prompt-overlay window-layer';
    const box = document.createElement('div');
    box.className = 'theme-prompt-box';
    const heading = document.createElement('div');
    heading.className = 'theme-prompt-title';
    heading.textContent = title;
    const input = document.createElement('input');
    input.type = 'text';
    input.value = initial;
    const buttons = document.createElement('div');
    buttons.className = 'theme-prompt-buttons';
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.textContent = 'Cancel';
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'Save';
    ok.className = 'primary';
    buttons.append(cancel, ok);
    box.append(heading, input, buttons);
    overlay.append(box);
    document.body.append(overlay);
    windowLayerShown(true);
    input.focus();
    input.select();
    const finish = (value) => {
      overlay.remove();
      windowLayerShown(false);
      resolve(value);
    };
    ok.addEventListener('click', () => finish(input.value.trim()));
    cancel.addEventListener('click', () => finish(null));
    input.addEventListener('keydown', (e) => {
      // Enter that confirms an IME conversion is not ours.
      if (e.isComposing || e.keyCode === 229) return;
      if (e.key === 'Enter') {
        e.preventDefault();
        finish(input.value.trim());
      } else if (e.key === 'Escape') {
        e.preventDefault();
        finish(null);
      }
    });
  });
}

/**
 * Wires the theme select and its buttons. `page` is the settings page:
 * `store` (the settings store), `readForm()` and `setPendingBg(path, label)`.
 */
export async function initThemeControls(page) {
  const select = $('unified-theme-select');
  const userGroup = $('user-theme-group');
  const systemGroup = $('system-theme-group');
  if (!select || !userGroup) {
    console.error('Theme elements not found! Check HTML IDs.');
    return;
  }
  const settings = page.store;
  let themes = null;
  try {
    themes = await load('.themes.dat');
  } catch (e) {
    console.error('Theme store could not be opened', e);
  }

  if (systemGroup && !systemGroup.children.length) {
    for (const t of SYSTEM_THEMES) systemGroup.append(new Option(t.name, `sys:${t.id}`));
  }

  async function refreshUserThemes() {
    userGroup.replaceChildren();
    let names = [];
    try {
      names = themes ? await themes.keys() : [];
    } catch {
      names = [];
    }
    if (!names.length) {
      const o = new Option('(No user themes)', '');
      o.disabled = true;
      userGroup.append(o);
      return;
    }
    for (const name of names) userGroup.append(new Option(name, `user:${name}`));
  }

  async function applyThemePreset(theme) {
    const s = themeSettings(theme);
    for (const [key, [inputId, swatchId]] of Object.entries(COLOUR_FIELDS)) {
      const input = $(inputId);
      if (input) input.value = s[key];
      paintSwatch($(swatchId), s[key]);
    }
    const radius = $('input-glow-radius');
    if (radius) radius.value = String(s.glowRadius);
    const radiusLabel = $('glow-radius-val');
    if (radiusLabel) radiusLabel.textContent = `${s.glowRadius}px`;
    const glow = $('check-enable-glow');
    if (glow) glow.checked = s.enableGlow;
    const bg = s.userBackgroundImagePath;
    page.setPendingBg(bg, bg === 'nothing' ? '(なし)' : bg);
    try {
      await settings.setMany(s);
      await settings.save();
    } catch (e) {
      console.error('Theme could not be stored', e);
    }
    await emit('settings-changed', s);
  }

  select.addEventListener('change', async () => {
    const v = select.value;
    if (v.startsWith('sys:')) {
      const t = systemTheme(v.slice(4));
      if (t) await applyThemePreset(t);
    } else if (v.startsWith('user:') && themes) {
      const t = await themes.get(v.slice(5)).catch(() => undefined);
      if (t !== undefined && t !== null) await applyThemePreset(t);
    }
  });

  $('btn-save-user-theme')?.addEventListener('click', async () => {
    const name = await promptThemeName('Theme Name', 'My Theme');
    if (!name || !themes) return;
    const storedBg = await settings.get('userBackgroundImagePath').catch(() => undefined);
    const theme = themeFromForm(page.readForm(), storedBg);
    try {
      await themes.set(name, theme);
      await themes.save();
    } catch (e) {
      console.error('Theme could not be saved', e);
      return;
    }
    await refreshUserThemes();
    select.value = `user:${name}`;
    await message(`Theme "${name}" saved.`);
  });

  $('btn-delete-user-theme')?.addEventListener('click', async () => {
    const v = select.value;
    if (!v.startsWith('user:')) {
      await message('システムテーマは削除できません。');
      return;
    }
    const name = v.slice(5);
    const yes = await ask(`テーマ "${name}" を削除してもよろしいですか？`, {
      title: 'Confirm Delete',
      kind: 'warning',
      okLabel: '削除',
      cancelLabel: 'キャンセル',
    });
    if (!yes) return;
    console.log(`Deleting theme: ${name}`);
    try {
      await themes.delete(name);
      await themes.save();
    } catch (e) {
      console.error('Theme could not be deleted', e);
    }
    await refreshUserThemes();
    select.value = 'sys:default';
    await applyThemePreset(systemTheme('default'));
  });

  $('btn-reset-custom')?.addEventListener('click', async () => {
    select.value = 'sys:default';
    await applyThemePreset(systemTheme('default'));
    try {
      await settings.delete('userBackgroundImagePath');
      await settings.save();
    } catch (e) {
      console.error('Background could not be reset', e);
    }
    page.setPendingBg(null, '(デフォルト)');
    await emit('settings-changed', { userBackgroundImagePath: null });
  });

  await refreshUserThemes();
  select.value = 'sys:default';
}
