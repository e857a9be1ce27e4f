// The board's exports without a canvas: the Markdown of a board (a golden
// file and the worked example), the default export names, and the pages of
// the HTML export and the printout.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { boardToMarkdown, boardHtmlPage, boardPrintStyle, exportDefaultPath, imageBackground } from '../../web/assets/idea_processor/board-markdown.js';

const fixtures = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'fixtures', 'idea');

test('Markdown of a board: groups in layer order, a node under the last group listing it, the others after, links with their relation words', () => {
  const board = JSON.parse(fs.readFileSync(path.join(fixtures, 'markdown-board.json'), 'utf8'));
  const golden = fs.readFileSync(path.join(fixtures, 'markdown-board.md'), 'utf8');
  assert.equal(boardToMarkdown(board), golden);
});

test('Markdown of the worked example, line by line; an empty board is the empty string', () => {
  const board = {
    groups: [{ id: 'g', title: 'Act 1', childNodeIds: ['a', 'b'] }],
    nodes: [
      { id: 'a', title: 'A', contentText: 'Hello' },
      { id: 'b', title: 'B', contentText: '' },
      { id: 'c', title: 'C', contentText: '' },
    ],
    links: [
      { from: 'a', to: 'b', type: 'arrow', label: 'meets' },
      { from: 'c', to: 'b', type: 'line', label: '' },
    ],
  };
  const lines = ['# Act 1', '', '## A', 'Hello', '', '【to B】:meets', '', '## B', '', '【from A】:meets', '【relation C】', '', '# Others', '', '## C', '', '【relation B】', ''];
  assert.equal(boardToMarkdown(board), lines.map((l) => `${l}\n`).join(''));
  assert.equal(boardToMarkdown({ nodes: [], links: [], groups: [] }), '');
});

test('default export names: the ".cvnd" ending replaced, untitled names, and never the board file itself or a doubled or empty extension', () => {
  const cases = [
    [null, 'md', 'Untitled.md', 'Untitled.md'],
    [null, 'png', 'canvas.png', 'canvas.png'],
    ['/home/u/話/plot.cvnd', 'md', 'Untitled.md', '/home/u/話/plot.md'],
    ['/home/u/話/plot.cvnd', 'png', 'canvas.png', '/home/u/話/plot.png'],
    ['/home/u/話/plot.cvnd', 'html', 'canvas.html', '/home/u/話/plot.html'],
    ['/home/u/plot.CVND', 'md', 'Untitled.md', '/home/u/plot.md'],
    ['/home/u/plot', 'png', 'canvas.png', '/home/u/plot.png'],
    ['/home/u/plot.board', 'html', 'canvas.html', '/home/u/plot.html'],
    ['/home/u/plot.md', 'md', 'Untitled.md', '/home/u/plot-export.md'],
    ['/home/u/plot.md', 'png', 'canvas.png', '/home/u/plot.png'],
    ['C:\\u\\plot.bak', 'md', 'Untitled.md', 'C:\\u\\plot.md'],
    ['/home/u/plot.', 'md', 'Untitled.md', '/home/u/plot.md'],
    ['/home/u/.cvnd', 'md', 'Untitled.md', '/home/u/.md'],
    ['/home/u/.CVND', 'md', 'Untitled.md', '/home/u/Untitled.md'],
  ];
  for (const [board, ext, untitled, want] of cases) assert.equal(exportDefaultPath(board, ext, untitled), want, `${board} → ${ext}`);
});

test('the HTML page: its exact lines, its background the image background, no line break after the last line', () => {
  const page = boardHtmlPage('data:image/png;base64,AAAA', imageBackground(true));
  const lines = page.split('\n');
  assert.deepEqual(lines.slice(0, 6), ['<!DOCTYPE html>', '<html lang="ja">', '<head>', '  <meta charset="UTF-8">', '  <meta name="viewport" content="width=device-width, initial-scale=1.0">', '  <title>Exported Canvas</title>']);
  assert.match(lines[7], /^ {4}body \{ margin: 0; background-color: #333333; display: flex; justify-content: center; align-items: flex-start; min-height: 100vh; padding: 20px; box-sizing: border-box; \}$/);
  assert.match(lines[8], /^ {4}img \{ max-width: 100%; height: auto; display: block; box-shadow: 0 4px 8px rgba\(0,0,0,0\.1\); border-radius: 8px; \}$/);
  assert.equal(lines.at(-3), '  <img src="data:image/png;base64,AAAA" alt="Canvas Image">');
  assert.equal(lines.at(-1), '</html>');
  assert.equal(page.endsWith('\n'), false);
  assert.equal(imageBackground(false), 'antiquewhite');
  const print = boardPrintStyle('layer', 'antiquewhite');
  assert.match(print, /@media print \{\n {2}@page \{ margin: 0; size: landscape; \}/);
  assert.match(print, /body > :not\(#layer\) \{ display: none !important; \}/);
  assert.match(print, /#layer \{ display: flex !important; margin: 0; justify-content: center; align-items: center; min-height: 100vh; background-color: antiquewhite; \}/);
  assert.match(print, /#layer img \{ max-width: 100%; max-height: 100%; object-fit: contain; \}/);
});
