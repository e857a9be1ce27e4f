import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyPlan, backgroundLabel, fileName, presetFor, shownValue } from '../../web/assets/settings/settings-form.js';
import { SYSTEM_THEMES, themeFromForm, themeSettings } from '../../web/assets/settings/theme-presets.js';

const form = (over = {}) => ({
  editorMaxWidth: '80', editorPaddingX: '10', editorLineHeight: '1.6', editorLineBreak: 'strict', editorWordBreak: 'break-all',
  userFontFamily: 'default', editorAlign: 'center', editorBlur: '0', codeLanguage: 'html', codeFontFamily: 'default',
  codeFontSize: '10', glowRadius: '5', geminiApiKey: '', groqApiKey: '', aiMaxTokens: '2000', faMaxTokens: '30',
  aiContextLimit: '2000', pendingBg: null, pendingBgm: null, pendingUserIcon: null, pendingAiIcon: null, ...over,
});
const writes = (plan) => new Map(plan.writes);

test('Apply turns fields into stored values with their fallbacks', () => {
  const cases = [
    [{ editorMaxWidth: '' }, 'editorMaxWidth', '80', 80],
    [{ editorMaxWidth: '0' }, 'editorMaxWidth', '0', 0],
    [{ editorMaxWidth: '95.7' }, 'editorMaxWidth', '95', 95],
    [{ editorLineHeight: '' }, 'editorLineHeight', null, null],
    [{ editorLineHeight: '2.25' }, 'editorLineHeight', 2.25, 2.25],
    [{ editorPaddingX: 'x' }, 'editorPaddingX', 10, 10],
    [{ codeFontSize: '0' }, 'codeFontSize', 10, 10],
    [{ aiMaxTokens: '0' }, 'aiMaxTokens', 2000, 2000],
    [{ faMaxTokens: 'abc' }, 'faMaxTokens', 30, 30],
    [{ aiChatUserName: '' }, 'aiChatUserName', 'User', 'User'],
    [{ aiChatAiName: '' }, 'aiChatAiName', 'AI', 'AI'],
    [{ geminiModel: '  gemini-2.5-pro ' }, 'geminiModel', 'gemini-2.5-pro', 'gemini-2.5-pro'],
    [{ userFontFamily: '' }, 'userFontFamily', '', ''],
  ];
  for (const [over, key, stored, sent] of cases) {
    const plan = applyPlan(form(over));
    assert.deepEqual(writes(plan).get(key), stored, `${key} stored from ${JSON.stringify(over)}`);
    assert.deepEqual(plan.payload[key], sent, `${key} sent`);
  }
});

test('Apply sends 46 members and stores the API keys only when typed', () => {
  const empty = applyPlan(form());
  assert.equal(Object.keys(empty.payload).length, 46);
  assert.equal(writes(empty).has('geminiApiKey'), false);
  assert.equal(writes(empty).has('groqApiKey'), false);
  assert.equal(empty.payload.geminiApiKey, '');
  const typed = applyPlan(form({ geminiApiKey: '  AIzaKEY ', groqApiKey: 'gsk_x' }));
  assert.equal(writes(typed).get('geminiApiKey'), 'AIzaKEY');
  assert.equal(writes(typed).get('groqApiKey'), 'gsk_x');
});

test('Apply: pending paths are set or deleted; selectedApiType is only filled in', () => {
  const none = applyPlan(form());
  for (const k of ['userBackgroundImagePath', 'userBgmPath', 'aiChatUserIconPath', 'aiChatAiIconPath']) {
    assert.ok(writes(none).has(k) && writes(none).get(k) === undefined, `${k} deleted`);
    assert.equal(none.payload[k], null);
  }
  assert.equal(writes(none).get('selectedApiType'), 'gemini');
  assert.equal(none.payload.selectedApiType, 'gemini');
  const set = applyPlan(form({ pendingBg: 'nothing', pendingBgm: '/m/a.ogg', selectedApiType: 'groq' }));
  assert.equal(writes(set).get('userBackgroundImagePath'), 'nothing');
  assert.equal(set.payload.userBgmPath, '/m/a.ogg');
  assert.equal(writes(set).has('selectedApiType'), false);
  assert.equal(set.payload.selectedApiType, 'groq');
});

test('what the form shows for stored values', () => {
  assert.equal(shownValue('editorMaxWidth', undefined), '80');
  assert.equal(shownValue('customWindowBg', ''), '#eeeeee');
  assert.equal(shownValue('pandocPath', ''), '');
  assert.equal(shownValue('editorLineHeight', null), 1.6);
  assert.equal(shownValue('showAiThinkingOverlay', undefined), true);
  assert.equal(shownValue('showAiThinkingOverlay', false), false);
  assert.equal(fileName('C:\\a\\b.png'), 'b.png');
  assert.equal(fileName('/x/y/z.ogg'), 'z.ogg');
  assert.equal(fileName('plain'), 'plain');
  assert.equal(backgroundLabel('nothing'), '(なし)');
  assert.equal(backgroundLabel(null), '');
  assert.equal(presetFor('gemini-2.5-pro', ['gemini-2.5-flash', 'gemini-2.5-pro', '']), 'gemini-2.5-pro');
  assert.equal(presetFor('my-model', ['gemini-2.5-flash', '']), '');
});

test('themes: fallbacks for stored themes, built-ins exact', () => {
  const cyber = themeSettings(SYSTEM_THEMES.find((t) => t.id === 'cyber').theme);
  assert.equal(cyber.enableGlow, true);
  assert.equal(cyber.glowRadius, 2);
  assert.equal(cyber.customWindowBg, 'rgba(0, 0, 0, 0.8)');
  assert.equal(Object.keys(cyber).length, 11);
  const sparse = themeSettings({ textColor: '', enableGlow: null, glowRadius: 0 });
  assert.equal(sparse.customTextColor, '#1e1e1e');
  assert.equal(sparse.enableGlow, false);
  assert.equal(sparse.glowRadius, 0);
  assert.equal(sparse.userBackgroundImagePath, 'nothing');
  assert.equal(sparse.customHeadingColor, '#005cc5');
  assert.equal(themeFromForm({ glowRadius: '7' }, undefined).bgImage, 'nothing');
  assert.equal(themeFromForm({ glowRadius: '7' }, '/img/a.png').bgImage, '/img/a.png');
});
