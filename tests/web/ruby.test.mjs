import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { applyRubyMarkup } from '../../web/assets/shared/ruby.js';

const { document } = new JSDOM('<!doctype html><body></body>').window;

/** The element's markup after one conversion of `text` as its only text node. */
function convert(text) {
  const el = document.createElement('div');
  el.textContent = text;
  applyRubyMarkup(el);
  return el.innerHTML;
}

const r = (base, reading) => `<ruby>${base}<rt>${reading}</rt></ruby>`;

// [text of one text node, markup afterwards]
const rows = [
  ['｜漢字《かんじ》', r('漢字', 'かんじ')],
  ['|漢字《かんじ》', r('漢字', 'かんじ')],
  ['漢字《かんじ》', r('漢字', 'かんじ')],
  ['ひらがな漢字《かんじ》', 'ひらがな' + r('漢字', 'かんじ')],
  ['一ヶ月《いっかげつ》', '一ヶ' + r('月', 'いっかげつ')],
  ['人々《ひとびと》', r('人々', 'ひとびと')],
  ['｜漢字かな《よみ》', r('漢字かな', 'よみ')],
  ['東京（とうきょう）', r('東京', 'とうきょう')],
  ['東京(とうきょう)', r('東京', 'とうきょう')],
  ['東京（トーキョー）', r('東京', 'トーキョー')],
  ['東京（Tokyo）', '東京（Tokyo）'],
  ['東京（とう　きょう）', '東京（とう　きょう）'],
  ['｜東京（Tokyo）', r('東京', 'Tokyo')],
  ['東京｜（とうきょう）', '東京（とうきょう）'],
  ['｜《注》', '《注》'],
  ['｜(a)', '(a)'],
  ['漢字｜《かんじ》', '漢字《かんじ》'],
  ['｜《注》と｜漢字《かんじ》', r('《注》と｜漢字', 'かんじ')],
  ['｜a｜b《c》', r('a｜b', 'c')],
  ['｜漢字（かんじ）と《注》', r(r('漢字', 'かんじ') + 'と', '注')],
  ['｜漢字《かん《じ》》', r('漢字', 'かん《じ') + '》'],
  ['｜漢字《かん　じ》', r('漢字', 'かん　じ')],
  ['｜漢字《》', '｜漢字《》'],
  ['[[rb:漢字 > かんじ]]', r('漢字', 'かんじ')],
  ['[[rb:漢字>かんじ]]', '[[rb:漢字&gt;かんじ]]'],
  ['a<b ｜漢《か》', 'a&lt;b ' + r('漢', 'か')],
  ['<img src=x onerror=alert(1)>漢字《かんじ》', '&lt;img src=x onerror=alert(1)&gt;' + r('漢字', 'かんじ')],
  ['ふつうの文。', 'ふつうの文。'],
];

test('the notations of one text node', async (t) => {
  for (const [text, want] of rows) await t.test(text, () => assert.equal(convert(text), want));
});

test('markup characters stay text and only ruby elements are made', () => {
  const el = document.createElement('div');
  el.textContent = '<script>x</script>&amp; ｜漢《か》';
  applyRubyMarkup(el);
  assert.deepEqual([...el.querySelectorAll('*')].map((e) => e.localName), ['ruby', 'rt']);
  assert.equal(el.textContent, '<script>x</script>&amp; 漢か');
});

test('a notation split across text nodes is not recognised', () => {
  const el = document.createElement('div');
  el.append('｜漢字', document.createElement('br'), '《かんじ》');
  el.append(document.createElement('b'));
  el.lastChild.textContent = '漢';
  el.append('《かん》');
  applyRubyMarkup(el);
  assert.equal(el.querySelector('ruby'), null);
});

test('nested elements are converted where they stand, an rt included', () => {
  const el = document.createElement('div');
  el.innerHTML = '<p>前<b>漢字《かんじ》</b>後</p><ruby>親<rt>子供《こども》</rt></ruby>';
  applyRubyMarkup(el);
  assert.equal(el.innerHTML, `<p>前<b>${r('漢字', 'かんじ')}</b>後</p><ruby>親<rt>${r('子供', 'こども')}</rt></ruby>`);
});

test('a node without notation keeps its identity', () => {
  const el = document.createElement('div');
  el.innerHTML = '<span>ただの文</span><span>漢字《かんじ》</span>';
  const plain = el.firstChild.firstChild;
  applyRubyMarkup(el);
  assert.equal(el.firstChild.firstChild, plain);
  assert.equal(el.querySelectorAll('ruby').length, 1);
});

test('a second run converts what an escape left as text', () => {
  const el = document.createElement('div');
  el.textContent = '東京｜（とうきょう）';
  applyRubyMarkup(el);
  assert.equal(el.innerHTML, '東京（とうきょう）');
  applyRubyMarkup(el);
  assert.equal(el.innerHTML, r('東京', 'とうきょう'));
});

test('the rules keep no search position between uses', () => {
  for (let i = 0; i < 3; i++) assert.equal(convert('漢字《かんじ》と語《ご》'), r('漢字', 'かんじ') + 'と' + r('語', 'ご'));
});
