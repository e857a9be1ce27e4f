import { test } from 'node:test';
import assert from 'node:assert/strict';
import { EditorState } from '@codemirror/state';
import { ensureSyntaxTree, language } from '@codemirror/language';
import { LARGE_DOCUMENT, proseLanguage } from '../../web/assets/main/editor-extensions.js';

const headingLinesOf = (doc, length) => {
  const state = EditorState.create({ doc, extensions: [proseLanguage(length)] });
  const tree = ensureSyntaxTree(state, state.doc.length, 5000);
  const lines = new Set();
  tree.iterate({
    enter: (n) => {
      if (/^(heading|ATXHeading\d)$/.test(n.name)) lines.add(state.doc.lineAt(n.from).number);
    },
  });
  return { lines: [...lines], name: state.facet(language)?.name };
};

test('a long document still gets its headings marked, by a parser that reads lines alone', () => {
  const doc = '# 第一章\n本文 # ではない\n#タグ\n## 　節\n';
  const small = headingLinesOf(doc, doc.length);
  const large = headingLinesOf(doc, LARGE_DOCUMENT + 1);
  assert.deepEqual(large.lines, [1, 4]);
  assert.deepEqual(large.lines, small.lines, 'the same lines as the Markdown parser marks');
  assert.deepEqual([small.name, large.name], ['markdown', 'markdown']);
});

test('a text split for a new tab has the lines the editor itself would give it', async () => {
  const { textOf } = await import('../../web/assets/main/editor.js');
  for (const doc of ['', '\n', 'a', '# 章\n本文\n', 'a\r\nb\rc\nd', '\r', '\n\n字😀\n'.repeat(3)]) {
    const own = EditorState.create({ doc }).doc;
    const ours = EditorState.create({ doc: textOf(doc) }).doc;
    assert.deepEqual([...ours.iterLines()], [...own.iterLines()], JSON.stringify(doc));
    assert.equal(ours.length, own.length, JSON.stringify(doc));
  }
});
