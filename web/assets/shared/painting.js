// A page painted without WebKit's compositor (no GPU, and nothing on it that
// needs one) gets no backdrop filters: the stand-ins for its overlays' blur
// (ai-overlay.css, window-layer.css, the pages' own) hang off this class.
//
// Painted so, each repaint is drawn over what the view held before: on a
// see-through window colour (a theme's) scrolled or erased text would stay
// as a ghost. A page whose window colour is see-through has its window
// composited from then on, and drops the class; `painting-composited` tells
// the page's own stand-ins.
import { currentWindow } from './window.js';
import { colourAlpha } from './colour-alpha.js';

const root = document.documentElement;

// The pages set the colour on the root's own style and it is read from
// there: the computed style would have the engine restyle the page at each
// change of the root's style.
function watchWindowColour() {
  const observer = new MutationObserver(check);
  let last = null;
  function check() {
    const colour = root.style.getPropertyValue('--window-bg-color');
    if (colour === last) return;
    last = colour;
    if (colourAlpha(colour) >= 1) return;
    observer.disconnect();
    currentWindow()
      .composite()
      .then(() => {
        root.classList.remove('cpu-painted');
        window.dispatchEvent(new Event('painting-composited'));
      })
      .catch((e) => console.error('Compositing the see-through window:', e));
  }
  observer.observe(root, { attributes: true, attributeFilter: ['style'] });
  check();
}

if (window.__HOST__?.composited === false) {
  root.classList.add('cpu-painted');
  watchWindowColour();
}
