import { test } from 'node:test';
import assert from 'node:assert/strict';
import { unreadableNoticeText } from '../../web/assets/main/unreadable-notice-text.js';
import { keptKeysNote } from '../../web/assets/settings/kept-keys-note.js';

test('the unreadable-file notice names the file, the copy and that defaults are in use', () => {
  for (const [file, what] of [
    ['.settings.dat', '設定ファイル'],
    ['.themes.dat', 'テーマのファイル'],
    ['.window-state.json', 'ウィンドウの位置と大きさのファイル'],
    ['other.dat', 'ファイル other.dat'],
  ]) {
    const copy = `/home/u/.config/app/${file}.unreadable-20260101-120000`;
    const text = unreadableNoticeText({ file, copy });
    assert.ok(text.startsWith(`${what}（${file}）を読み込めなかった`), text);
    assert.ok(text.includes('既定の設定を使用しています'), text);
    assert.ok(text.endsWith(copy), text);
  }
});

test('the kept-key note names the kept keys only, and is empty when none is kept', () => {
  assert.equal(keptKeysNote([]), '');
  assert.equal(keptKeysNote(undefined), '');
  assert.equal(keptKeysNote(['somethingElse']), '');
  const one = keptKeysNote(['groqApiKey']);
  assert.match(one, /^※Secret Serviceが使えないため、Groq API Keyは設定ファイルに保存されたままです。/);
  assert.doesNotMatch(one, /Gemini/);
  assert.match(keptKeysNote(['geminiApiKey', 'groqApiKey']), /Gemini API KeyとGroq API Key/);
});
