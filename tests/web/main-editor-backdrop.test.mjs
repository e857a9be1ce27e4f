import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { mountEditorBackdrop, placeEditorBackdrop } from '../../web/assets/main/editor-backdrop.js';

// A container and an editor column whose boxes the test sets, as layout would.
function page(columnBox) {
  const { window } = new JSDOM('<main id="editor-container"><div class="cm-editor"><div class="cm-scroller"></div></div></main>');
  globalThis.document = window.document;
  globalThis.ResizeObserver = class {
    observe() {}
  };
  const editor = window.document.querySelector('main');
  const scrollDOM = window.document.querySelector('.cm-scroller');
  const rect = (r) => () => ({ ...r, right: r.left + r.width, bottom: r.top + r.height });
  editor.getBoundingClientRect = rect({ left: 230, top: 40, width: 570, height: 534 });
  scrollDOM.getBoundingClientRect = rect(columnBox);
  const app = { dom: { editor }, editorView: { scrollDOM }, state: { editorBlur: 0 } };
  mountEditorBackdrop(app);
  return { app, editor, scrollDOM, rect };
}

test('the blurred copy lies behind the column, over its box and three blur radii around it', () => {
  const { app, editor, scrollDOM, rect } = page({ left: 240, top: 50, width: 550, height: 514 });
  const el = app.editorBackdrop;
  assert.equal(editor.firstElementChild, el, 'before the editor view, so painted under it');
  placeEditorBackdrop(app);
  assert.equal(el.hidden, true, 'no blur: nothing drawn');

  app.state.editorBlur = 10;
  placeEditorBackdrop(app);
  assert.equal(el.hidden, false);
  assert.deepEqual([el.style.left, el.style.top, el.style.width, el.style.height], ['-20px', '-20px', '610px', '574px']);
  assert.equal(el.style.getPropertyValue('--editor-blur-reach'), '30px');

  // The column moved (alignment) without changing size.
  scrollDOM.getBoundingClientRect = rect({ left: 230, top: 50, width: 550, height: 514 });
  placeEditorBackdrop(app);
  assert.equal(el.style.left, '-30px');
});

test('without an editor view nothing is mounted', () => {
  const app = { dom: {}, state: { editorBlur: 10 } };
  mountEditorBackdrop(app);
  placeEditorBackdrop(app);
  assert.equal(app.editorBackdrop, undefined);
});
