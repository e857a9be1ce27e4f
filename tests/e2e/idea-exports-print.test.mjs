// The board's printout: the image alone on the page, printed through the web
// view's print path, which the dialog responder turns into a PDF file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { messages, nodeAt, saves, spyDialogs } from './idea-board-fixture.mjs';

test('Print / Export as PDF: no file name asked, the board printed to PDF, the print layer gone after 10 s', { timeout: 120000 }, async () => {
  const ws = workspace();
  const s = await startBoard(ws);
  try {
    await nodeAt(s, 120, 200, '印刷する場面', ['いん', 'さつ', 'する', 'ば', 'めん']);
    await spyDialogs(s);
    const pdf = ws.file('board.pdf');
    ws.answer({ printTo: pdf });
    await (await s.driver.findElement({ css: '#ip-export-button' })).click();
    await (await s.driver.findElement({ css: '#ip-export-menu .export-item[data-format="pdf"]' })).click();
    const added = Date.now();
    assert.equal(await s.run(() => document.querySelectorAll('#ip-print-frame').length), 1);
    await waitFor(() => fs.existsSync(pdf) && fs.readFileSync(pdf, 'latin1').trimEnd().endsWith('%%EOF'), { message: 'the PDF', timeout: 20000 });
    const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
    assert.match(info, /Pages:\s+1\n/);
    // A4 turned: wider than tall.
    assert.match(info, /Page size:\s+842 x 595 pts/);
    // The page holds the image, not the board page's own text.
    const text = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' });
    assert.doesNotMatch(text, /Untitled|Export as/);
    const images = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' }).trim().split('\n').slice(2);
    assert.ok(images.length >= 1, 'no image in the printout');
    assert.deepEqual(await saves(s), []);
    assert.deepEqual(await messages(s), []);
    await waitFor(() => s.run(() => document.querySelectorAll('#ip-print-frame, style').length === document.querySelectorAll('style').length && !document.getElementById('ip-print-frame')), { message: 'print layer removed', timeout: 15000 });
    assert.ok(Date.now() - added >= 9000, 'the print layer went too early');
  } finally {
    await s.quit();
  }
});
