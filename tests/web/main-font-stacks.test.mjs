import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PAGE_STACKS, familiesOf, namedFamilies, trimStack } from '../../web/assets/main/font-stacks.js';
import { FONT_LIST } from '../../web/assets/main/appearance-rules.js';

test('a font-family list is read as CSS reads it', () => {
  const names = (stack) => familiesOf(stack).map((f) => [f.name, f.generic]);
  assert.deepEqual(names(`"Yu Mincho",  'Hiragino Mincho ProN' , serif`), [
    ['Yu Mincho', false],
    ['Hiragino Mincho ProN', false],
    ['serif', true],
  ]);
  // Unquoted words make one name; a quoted keyword is a family, not the keyword.
  assert.deepEqual(names(`Noto   Sans CJK JP, "serif", SANS-SERIF, system-ui`), [
    ['Noto Sans CJK JP', false],
    ['serif', false],
    ['SANS-SERIF', true],
    ['system-ui', true],
  ]);
  // A comma or an escaped quote inside quotes belongs to the name.
  assert.deepEqual(names(`"a, b", 'it\\'s', ,monospace`), [
    ['a, b', false],
    ["it's", false],
    ['monospace', true],
  ]);
});

test('a stack keeps its installed families and keywords in their order', () => {
  const present = new Set(['Meiryo', 'BIZ UDGothic']);
  const cases = [
    [PAGE_STACKS['--ui-font-stack'], "'Meiryo', system-ui, sans-serif"],
    [PAGE_STACKS['--mono-font-stack'], "'BIZ UDGothic', monospace"],
    [PAGE_STACKS['--serif-font-stack'], 'serif'],
    [FONT_LIST[1], '"Meiryo", sans-serif'],
    // Nothing to drop: the text as written.
    ['Meiryo,sans-serif', 'Meiryo,sans-serif'],
    // Nothing left: the stack stays whole rather than empty.
    ['"Yu Gothic", "Hiragino Sans"', '"Yu Gothic", "Hiragino Sans"'],
    // The names are the configuration's, compared as given.
    ['meiryo, serif', 'serif'],
  ];
  for (const [stack, want] of cases) assert.equal(trimStack(stack, present), want, stack);
});

test('the families asked about are every named one of the stacks, each once', () => {
  const asked = namedFamilies([...Object.values(PAGE_STACKS), ...FONT_LIST]);
  assert.equal(new Set(asked).size, asked.length);
  for (const name of ['Hiragino Sans', 'Tsukushi A Round Gothic', 'BIZ UDゴシック', 'Osaka-Mono', 'Menlo']) assert.ok(asked.includes(name), name);
  for (const keyword of ['serif', 'sans-serif', 'monospace', 'system-ui']) assert.ok(!asked.includes(keyword), keyword);
});
