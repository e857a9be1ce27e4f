import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Compartment, EditorState } from '@codemirror/state';
import { ensureSyntaxTree, language } from '@codemirror/language';
import { LARGE_DOCUMENT, loadProseMarkdown, marksHeadingLines, proseLanguage } from '../../web/assets/main/editor-extensions.js';

// The page's parts the language choice reads: the compartment, and a view
// that takes what is dispatched to it.
const pageWith = (doc) => {
  const slot = new Compartment();
  const app = { compartments: { proseLanguage: slot }, editorView: null };
  app.editorView = {
    state: EditorState.create({ doc, extensions: [slot.of(proseLanguage(app, doc.length))] }),
    dispatch(spec) {
      this.state = this.state.update(spec).state;
    },
  };
  return app;
};

const headingsIn = (state) => {
  const tree = ensureSyntaxTree(state, state.doc.length, 5000);
  const lines = new Set();
  tree.iterate({
    enter: (n) => {
      if (/^(heading|ATXHeading\d)$/.test(n.name)) lines.add(state.doc.lineAt(n.from).number);
    },
  });
  return [...lines];
};

// Runs first: the Markdown language is not loaded yet.
test('a short document shown before Markdown has loaded marks its headings, and gets Markdown once it has', async () => {
  const doc = '# 第一章\n本文 **強調**\n## 節\n';
  const app = pageWith(doc);
  const slot = app.compartments.proseLanguage;
  assert.deepEqual(headingsIn(app.editorView.state), [1, 3]);
  assert.equal(marksHeadingLines(app.editorView.state, slot), false, 'not taken for a long document');
  const before = slot.get(app.editorView.state);
  await loadProseMarkdown(app);
  assert.notEqual(slot.get(app.editorView.state), before);
  assert.equal(slot.get(app.editorView.state), proseLanguage(app, doc.length));
  let strong = false;
  ensureSyntaxTree(app.editorView.state, doc.length, 5000).iterate({ enter: (n) => void (strong ||= n.name === 'StrongEmphasis') });
  assert.ok(strong, 'the Markdown parser reads the text');
});

const headingLinesOf = (doc, length) => {
  const app = { compartments: { proseLanguage: new Compartment() }, editorView: null };
  const state = EditorState.create({ doc, extensions: [proseLanguage(app, length)] });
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
