// Dark mode, fonts, ZEN and spotlight as the editor sees them. The appearance
// and ambience modules refine the look; the state lives here.
import { emit } from '../shared/host.js';
import { applyAppearance } from './appearance.js';

export const viewModeOps = {
  async toggleDarkMode() {
    // Code mode keeps the editor dark; only its own entry and exit switch.
    if (this.isCodeMode && !this.codeModeSwitching) return;
    this.isDarkMode = !this.isDarkMode;
    document.body.classList.toggle('dark-mode', this.isDarkMode);
    this.rebuildExtensions();
    try {
      applyAppearance({ isDarkMode: this.isDarkMode }, this);
    } catch (e) {
      console.error('Appearance failed:', e);
    }
    await this.saveSettings();
    emit('preview-update-data', { isDarkMode: this.isDarkMode }).catch(() => {});
    emit('app:theme-changed', { isDarkMode: this.isDarkMode }).catch(() => {});
  },

  async changeFontSize(size) {
    if (this.isCodeMode) return;
    const n = Math.max(8, Math.min(72, Math.round(Number(size))));
    if (!Number.isFinite(n)) return;
    this.currentFontSize = n;
    this.rebuildExtensions();
    await this.saveSettings();
    emit('preview-update-data', { fontSize: `${n}pt` }).catch(() => {});
  },

  async cycleEditorFont() {
    if (this.isCodeMode) return;
    this.currentFontIndex = (this.currentFontIndex + 1) % 3;
    this.updateFontSettings();
    await this.saveSettings();
  },

  updateFontSettings() {
    const body = document.body;
    body.classList.remove(...this.fontClassNames);
    body.classList.add(this.fontClassNames[this.currentFontIndex] ?? 'font-sans-serif');
    const family = this.userFontFamily && this.userFontFamily !== 'default' ? `"${this.userFontFamily}"` : this.fontList?.[this.currentFontIndex];
    if (family) body.style.setProperty('--editor-font-family', family);
  },

  updateBackground() {},

  async toggleZenMode() {
    this.isZenMode = !this.isZenMode;
    this.updateZenModeUI();
    await this.saveSettings();
  },

  updateZenModeUI() {
    document.body.classList.toggle('zen-mode', this.isZenMode);
    document.getElementById('btn-zen-mode')?.classList.toggle('enabled', this.isZenMode);
  },

  async toggleSpotlightMode() {
    if (this.isCodeMode) return;
    this.isSpotlightMode = !this.isSpotlightMode;
    document.getElementById('btn-spotlight')?.classList.toggle('enabled', this.isSpotlightMode);
    this.rebuildExtensions();
    await this.saveSettings();
  },

  async toggleTypeSound() {
    this.isTypeSoundEnabled = !this.isTypeSoundEnabled;
    document.getElementById('btn-typesound')?.classList.toggle('enabled', this.isTypeSoundEnabled);
    if (this.isTypeSoundEnabled) this.initializeTypeSound();
    await this.saveSettings();
  },

  // The ambience module replaces these.
  initializeTypeSound() {},
  playTypeSound() {},
  toggleBGM() {},
  toggleSnowEffect() {},
};
