// The board's text shape: the kit's text, laid out faster where it need not
// wrap. The kit measures a sample glyph for the baseline with a fresh font
// set between a save and a restore of its measuring context, on every
// layout and on every draw of every text: some 10 µs each time, a large
// share of building a node. Here a font's sample metrics are measured once,
// and the measuring context's font is set only when it changes. Anything the
// fast path does not cover (wrapping, an ellipsis, spacing, justified or
// right-to-left text, a fixed height) is laid out by the kit as before.
import Konva from 'konva';
import { made } from './records.js';

let context = null;
let contextFont = '';
const samples = new Map();

function measuring(font) {
  context ??= document.createElement('canvas').getContext('2d');
  if (contextFont !== font) {
    context.font = font;
    contextFont = font;
  }
  return context;
}

// A font that finishes loading measures anew.
document.fonts?.addEventListener?.('loadingdone', () => {
  samples.clear();
  contextFont = '';
});

// While set, a text under construction waits for its attributes before its layout.
let building = false;

export class BoardText extends Konva.Text {
  measureSize(text) {
    if (text !== 'M') return super.measureSize(text);
    const font = this._getContextFont();
    let sample = samples.get(font);
    if (!sample) {
      sample = super.measureSize(text);
      samples.set(font, sample);
    }
    return sample;
  }

  _setTextData() {
    if (building) return;
    const a = this.attrs;
    const fixedHeight = a.height !== 'auto' && a.height !== undefined;
    if (fixedHeight || a.ellipsis || a.letterSpacing || a.align === 'justify' || a.charRenderFunc || a.direction === 'rtl') {
      return super._setTextData();
    }
    const width = a.width;
    const fixedWidth = width !== 'auto' && width !== undefined;
    const maxWidth = width - this.padding() * 2;
    const font = this._getContextFont();
    const sample = this.measureSize('M');
    const ctx = measuring(font);
    const lines = this.text().split('\n');
    const textArr = [];
    let textWidth = 0;
    for (const line of lines) {
      const lineWidth = ctx.measureText(line).width;
      // A line too wide wraps, or is cut: the kit's own layout for the whole text.
      if (fixedWidth && lineWidth > maxWidth) return super._setTextData();
      textArr.push({ text: line, width: lineWidth, lastInParagraph: true });
      textWidth = Math.max(textWidth, lineWidth);
    }
    this._baselineShift = (sample.fontBoundingBoxAscent - sample.fontBoundingBoxDescent) / 2;
    this.textArr = textArr;
    this.textHeight = +this.fontSize();
    this.textWidth = textWidth;
  }
}

/**
 * A text with its attributes put straight into its record and laid out
 * once: through the kit's constructor each attribute went through its
 * setter, and the text was laid out for the default attributes first.
 */
export function boardText(attrs) {
  building = true;
  let text;
  try {
    text = new BoardText();
  } finally {
    building = false;
  }
  made(text, attrs)._setTextData();
  return text;
}

/**
 * The kit's label, its text and tag found among its own children: the kit
 * looks them up with a selector search, several times for each part added
 * and each change, which made a link's label most of building its link.
 */
export class BoardLabel extends Konva.Label {
  getText() {
    return this.children?.find((c) => c.className === 'Text');
  }

  getTag() {
    return this.children?.find((c) => c.className === 'Tag');
  }
}
