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

// Elements and attributes that make the engine fetch a picture.
const IMAGE_SOURCES = { img: ['src', 'srcset'], source: ['srcset', 'src'], input: ['src'], image: ['href', 'xlink:href'] };

/** True when a picture address starts with one of `schemes` ("https:", ...). */
export const imageSourceAdmitted = (value, schemes) => {
  const v = String(value).trim().toLowerCase();
  return schemes.some((s) => v.startsWith(s));
};

function restrictImages(purify, schemes) {
  // DOMPurify's URL rule knows no local-file scheme; a converted picture keeps it.
  purify.addHook('uponSanitizeAttribute', (node, data) => {
    const names = IMAGE_SOURCES[node.nodeName.toLowerCase()];
    if (names?.includes(data.attrName) && schemes.includes('asset:') && /^asset:\/\//i.test(data.attrValue.trim())) data.forceKeepAttr = true;
  });
  purify.addHook('afterSanitizeAttributes', (node) => {
    const names = IMAGE_SOURCES[node.nodeName.toLowerCase()];
    if (!names) return;
    for (const name of names) {
      if (!node.hasAttribute(name)) continue;
      // A srcset is a list of candidates; one from elsewhere is enough to drop it.
      const values = name === 'srcset' ? node.getAttribute(name).split(',').map((c) => c.trim().split(/\s+/)[0]).filter(Boolean) : [node.getAttribute(name)];
      if (!values.every((v) => imageSourceAdmitted(v, schemes))) node.removeAttribute(name);
    }
  });
}

/** A sanitiser bound to a window (the page's, or jsdom's in tests).
 * `imageSchemes`: when given, pictures load only from addresses with these schemes. */
export function makeSanitizer(win, { imageSchemes } = {}) {
  const purify = createDOMPurify(win);
  if (imageSchemes) restrictImages(purify, imageSchemes);
  const options = { FORBID_TAGS, ADD_TAGS: ['style'], FORCE_BODY: true, RETURN_DOM_FRAGMENT: true };
  return (markup) => purify.sanitize(markup, options);
}
