// The sanitiser every document text, AI reply and chat log passes before it
// enters a page. Styles stay; what could run script, load active content or
// redirect the page goes.
import createDOMPurify from 'dompurify';

const FORBID_TAGS = [
  'script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'portal',
  // Redirects, a changed base URL, style sheets and forms that post elsewhere.
  'meta', 'base', 'link', 'form',
  // SVG animations can set an href to a script URL after sanitising.
  'animate', 'set', 'animateMotion', 'animateTransform', 'animateColor',
];

/** A sanitiser bound to a window (the page's, or jsdom's in tests). */
export function makeSanitizer(win) {
  const purify = createDOMPurify(win);
  const options = { FORBID_TAGS, ADD_TAGS: ['style'], FORCE_BODY: true, RETURN_DOM_FRAGMENT: true };
  return (markup) => purify.sanitize(markup, options);
}
