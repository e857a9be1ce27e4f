// Ruby notation in a page element's text turned into <ruby> markup.
// Works on text nodes only, one at a time, so a notation never spans
// elements; the text is escaped first, so the only markup a conversion can
// produce is the ruby and rt of the templates.

const RUBY = '<ruby>$1<rt>$2</rt></ruby>';

// Order matters: explicit ruby beats the bracket form, which beats the
// implicit kanji-run forms; the escapes run last, so they keep a bracket as
// text only where no ruby rule took the bar first.
export const RUBY_RULES = Object.freeze(
  [
    [/[|｜](.+?)《(.+?)》/g, RUBY],
    [/[|｜](.+?)（(.+?)）/g, RUBY],
    [/[|｜](.+?)\((.+?)\)/g, RUBY],
    [/\[\[rb:(.+?) &gt; (.+?)\]\]/g, RUBY],
    [/([\p{Script=Han}]+)《(.+?)》/gu, RUBY],
    [/([\p{Script=Han}]+)（([\p{Script=Hiragana}\p{Script=Katakana}ー～]+?)）/gu, RUBY],
    [/([\p{Script=Han}]+)\(([\p{Script=Hiragana}\p{Script=Katakana}ー～]+?)\)/gu, RUBY],
    [/[|｜]《(.+?)》/g, '《$1》'],
    [/[|｜]（(.+?)）/g, '（$1）'],
    [/[|｜]\((.+?)\)/g, '($1)'],
  ].map(([pattern, template]) => Object.freeze({ pattern, template })),
);

export const escapeMarkup = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** The markup for one text node's text, or null when no rule matches. */
export function rubyMarkupFor(text) {
  if (!text) return null;
  let out = escapeMarkup(text);
  // A fresh search each time: global patterns carry lastIndex between uses.
  const matches = (re) => new RegExp(re.source, re.flags).test(out);
  if (!RUBY_RULES.some((r) => matches(r.pattern))) return null;
  for (const { pattern, template } of RUBY_RULES) out = out.replace(pattern, template);
  return out;
}

function textNodesUnder(element) {
  const doc = element.ownerDocument;
  const walker = doc.createTreeWalker(element, 4 /* NodeFilter.SHOW_TEXT */);
  const nodes = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
  return nodes;
}

/** Converts the ruby notation of every text node under `element`, in place. */
export function applyRubyMarkup(element) {
  const doc = element.ownerDocument;
  // Collected first, so the nodes a conversion inserts are never visited.
  for (const node of textNodesUnder(element)) {
    const markup = rubyMarkupFor(node.nodeValue);
    if (markup === null) continue;
    // A template's content is inert: nothing in it loads or runs.
    const holder = doc.createElement('template');
    holder.innerHTML = markup;
    node.replaceWith(holder.content);
  }
}

export const RubyConverter = Object.freeze({ applyRubyMarkup });
export default RubyConverter;
