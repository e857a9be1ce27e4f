// A layer over the whole window whose backdrop is blurred: a dialog's dim
// layer. It carries the class `window-layer`; the body says while one is
// shown, for the blur that stands in where there is no compositor
// (window-layer.css, which the page imports with its own styles).

/** The page's `window-layer` is shown, or gone. */
export function windowLayerShown(shown) {
  document.body.classList.toggle('under-window-layer', shown);
}
