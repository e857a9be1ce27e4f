import { test } from 'node:test';
import assert from 'node:assert/strict';
import { previewPayload, markdownPayload, previewFontFamily, longTextQuestion } from '../../web/assets/main/preview-data.js';

const state = { isDarkMode: true, userFontFamily: 'default', currentFontIndex: 2, currentFontSize: 17, editorLineHeight: 1.8, mdHardBreaks: true };

test('the 50,000 cut: exactly 50,000 is whole, 50,001 is cut with its note', () => {
  const exact = 'あ'.repeat(50000);
  const over = exact + 'い';
  assert.equal(previewPayload(exact, { ...state, limit: true, cursorLine: 9 }).text, exact);
  assert.equal(previewPayload(exact, { ...state, limit: true, cursorLine: 9 }).cursorLine, 9);
  const cut = previewPayload(over, { ...state, limit: true, cursorLine: 9 });
  assert.equal(cut.text, exact + '\n\n(……以降は省略されました)');
  assert.equal(cut.cursorLine, 1);
  assert.equal(previewPayload(over, { ...state, limit: false, cursorLine: 9 }).text, over);
  const md = markdownPayload(over, { ...state, limit: true, activeTabPath: '/a.md' });
  assert.equal(md.text, exact + '\n\n(……テキストが長すぎるため、プレビューは省略されました)');
  assert.equal(markdownPayload(exact, { ...state, limit: true, activeTabPath: '/a.md' }).text, exact);
});

test('the cut counts UTF-16 code units', () => {
  const text = '😀'.repeat(25000) + 'x';
  assert.equal(previewPayload(text, { ...state, limit: true }).text.startsWith('😀'.repeat(25000) + '\n\n'), true);
});

test('payload fields', () => {
  assert.deepEqual(previewPayload('t', { ...state, cursorLine: 3 }), {
    text: 't', isDarkMode: true, cursorLine: 3, fontFamily: 'monospace', fontSize: '17pt', lineHeight: '1.8',
  });
  assert.deepEqual(markdownPayload('t', { ...state, activeTabPath: null }), { text: 't', isDarkMode: true, filePath: 'Untitled', mdHardBreaks: true });
  assert.equal(previewFontFamily('Noto Serif JP', 0), '"Noto Serif JP"');
  assert.equal(previewFontFamily('default', 0), 'serif');
});

test('the long-text question', () => {
  assert.equal(
    longTextQuestion(123456),
    'テキストが非常に長いため（123456文字）、プレビューの生成に時間がかかる可能性があります。\n\n先頭の 50000 文字だけをプレビューしますか？\n（「キャンセル」を押すと処理を中止します）',
  );
});
