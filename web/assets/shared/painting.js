// A page painted without WebKit's compositor (no GPU, and nothing on it that
// needs one) gets no backdrop filters: the stand-ins for its overlays' blur
// (ai-overlay.css, the main page's ai.css) hang off this class.
if (window.__HOST__?.composited === false) document.documentElement.classList.add('cpu-painted');
