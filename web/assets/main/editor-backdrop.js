// The frosted glass behind the editor column: a copy of the window's
// background under the column, blurred, painted once and again only when the
// column moves or the background changes. A backdrop filter on the column
// itself makes the page composited, and then every repaint of the text, each
// blink of the caret, blurs the whole column again; without a GPU that is the
// costliest thing the window draws, and it kept a resting window busy.

// How far beyond the column the copy reaches, in blur radii: its edges then
// blur the real background around them instead of fading out.
const REACH = 3;

/** Puts the copy into the editor's container, behind the view; follows the column's size. */
export function mountEditorBackdrop(app) {
  const scroller = app.editorView?.scrollDOM;
  const container = app.dom?.editor;
  if (!scroller || !container) return;
  const el = document.createElement('div');
  el.className = 'editor-backdrop';
  el.hidden = true;
  container.prepend(el);
  app.editorBackdrop = el;
  const observer = new ResizeObserver(() => placeEditorBackdrop(app));
  observer.observe(scroller);
  observer.observe(container);
}

/** Shows the copy while the blur is above 0 and lays it over the column's box. */
export function placeEditorBackdrop(app) {
  const el = app.editorBackdrop;
  if (!el) return;
  const blur = Number(app.state.editorBlur) || 0;
  el.hidden = !(blur > 0);
  if (el.hidden) return;
  const c = app.dom.editor.getBoundingClientRect();
  const s = app.editorView.scrollDOM.getBoundingClientRect();
  const reach = REACH * blur;
  Object.assign(el.style, {
    left: `${s.left - c.left - reach}px`,
    top: `${s.top - c.top - reach}px`,
    width: `${s.width + 2 * reach}px`,
    height: `${s.height + 2 * reach}px`,
  });
  el.style.setProperty('--editor-blur-reach', `${reach}px`);
}
