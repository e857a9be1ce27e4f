// The EPUB chapters, cut from the sheet's sanitised, ruby-converted tree at
// its line breaks. Working on nodes, not on the markup text, keeps every
// element whole (a line of an element that spans lines gets its own copy),
// and the chapters are serialised as XML, so each one is well-formed XHTML.

const XHTML = 'http://www.w3.org/1999/xhtml';
// A heading line: one or more "#", white space (U+3000 too), then its text.
const HEADING = /^(#+)[\s\u3000]+(?=\S)/u;
const LEADING_SPACE = /^[\s\u3000]*/u;
const BLOCKS = new Set([
  'ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'DETAILS', 'DIV', 'DL', 'FIELDSET', 'FIGURE', 'FOOTER', 'H1', 'H2',
  'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR', 'MAIN', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'TABLE', 'UL',
]);

/** The book's name: the file name of the chosen path without its last extension. */
export function bookName(path) {
  const name = path.split(/[\\/]/).pop() || 'Untitled';
  return name.replace(/\.[^./]+$/, '');
}

const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** The lines of `content`: the nodes between two br elements, at any depth,
 * each in a fragment of its own. An element that holds a br is split there:
 * each line gets its own copy of it, so every line is whole. One pass over
 * the tree (a Range per line costs a walk of the siblings per boundary). */
function lines(content) {
  const doc = content.ownerDocument;
  const out = [];
  const chain = []; // the elements around the current position, outermost first
  let line;
  let open; // their copies in the current line
  const newLine = () => {
    line = doc.createDocumentFragment();
    out.push(line);
    open = [];
    let parent = line;
    for (const el of chain) {
      const copy = el.cloneNode(false);
      parent.append(copy);
      open.push(copy);
      parent = copy;
    }
  };
  const walk = (el) => {
    for (const child of el.childNodes) {
      if (child.nodeName === 'BR') {
        newLine();
        continue;
      }
      const target = open.length ? open[open.length - 1] : line;
      if (child.nodeType === 1 && child.querySelector('br')) {
        const copy = child.cloneNode(false);
        target.append(copy);
        chain.push(child);
        open.push(copy);
        walk(child);
        chain.pop();
        open.pop();
      } else {
        target.append(child.cloneNode(true));
      }
    }
  };
  newLine();
  walk(content);
  // A style element styles the window's sheet; an EPUB body cannot hold one.
  for (const l of out) for (const st of l.querySelectorAll('style')) st.remove();
  return out;
}

function textNodes(node) {
  const walker = node.ownerDocument.createTreeWalker(node, 4 /* SHOW_TEXT */);
  const nodes = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
  return nodes;
}

/** Removes `count` characters of text from the start of `line`, in document order. */
function dropLeadingText(line, count) {
  for (const t of textNodes(line)) {
    if (count <= 0) break;
    const take = Math.min(count, t.data.length);
    t.data = t.data.slice(take);
    count -= take;
  }
}

function trimTrailingText(line) {
  for (const t of textNodes(line).reverse()) {
    t.data = t.data.replace(/[\s\u3000]+$/u, '');
    if (t.data !== '') break;
  }
}

/** The heading's text as a reader sees it: base text without ruby readings. */
function plainText(node) {
  const copy = node.cloneNode(true);
  for (const r of copy.querySelectorAll('rt, rp')) r.remove();
  return copy.textContent.trim();
}

// No text and nothing shown without text: the empty copies a split leaves are blank too.
const isBlank = (line) => line.textContent.trim() === '' && !line.querySelector('img, hr, svg, picture, video, audio, canvas, table');

/** The line's nodes as XHTML blocks: runs of inline content in a p, block elements as they are. */
function paragraphs(xml, line) {
  const out = [];
  let p = null;
  for (const node of [...line.childNodes]) {
    if (node.nodeType === 1 && BLOCKS.has(node.nodeName.toUpperCase())) {
      p = null;
      out.push(xml.importNode(node, true));
      continue;
    }
    if (!p) {
      p = xml.createElementNS(XHTML, 'p');
      out.push(p);
    }
    p.append(xml.importNode(node, true));
  }
  return out.filter((el) => el.localName !== 'p' || el.firstElementChild || el.textContent.trim() !== '');
}

/** The heading element of a heading line; levels past six are h6. */
function heading(xml, line, prefix, marks) {
  dropLeadingText(line, prefix);
  trimTrailingText(line);
  const level = Math.min(marks, 6);
  const h = xml.createElementNS(XHTML, `h${level}`);
  h.append(xml.importNode(line, true));
  return h;
}

function serialise(serializer, body) {
  if (!body.firstChild) return '';
  const text = serializer.serializeToString(body);
  const open = text.indexOf('>') + 1;
  return text.slice(open, text.length - '</body>'.length).replace(/\u00A0/g, '&#160;');
}

/** The chapters of the sheet `content` as {title, content} records; `name`
 * titles the text before the first heading. Titles are XHTML character data. */
export function buildEpubSections(name, content) {
  const win = content.ownerDocument.defaultView;
  const xml = content.ownerDocument.implementation.createDocument(XHTML, 'body', null);
  const serializer = new win.XMLSerializer();
  const sections = [];
  let current = { title: escapeText(name), body: xml.createElementNS(XHTML, 'body'), first: true };
  const finish = () => sections.push({ title: current.title, content: serialise(serializer, current.body) });

  for (const line of lines(content)) {
    const text = line.textContent;
    const lead = text.match(LEADING_SPACE)[0].length;
    const mark = HEADING.exec(text.slice(lead));
    if (mark) {
      if (!(current.first && !current.body.firstChild)) finish();
      const h = heading(xml, line, lead + mark[0].length, mark[1].length);
      current = { title: escapeText(plainText(h)), body: xml.createElementNS(XHTML, 'body'), first: false };
      current.body.append(h);
    } else if (!isBlank(line)) {
      current.body.append(...paragraphs(xml, line));
    }
  }
  if (current.body.firstChild) finish();
  return sections;
}
