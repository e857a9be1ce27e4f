// Shared by the export window's end-to-end tests: opening the window from
// the main editor, alerts, and waiting for files the program writes.
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { Key } from 'selenium-webdriver';
import { press, waitFor } from './harness.mjs';

export const C = Key.CONTROL;
export const SHIFT = Key.SHIFT;

/** Ctrl+E (or the export button) in the main window; resolves once the sheet holds the text. */
export async function openExport(s, { by = 'key' } = {}) {
  await s.window('main');
  if (by === 'key') await press(s, [C], 'e');
  else await s.driver.findElement({ id: 'btn-export' }).click();
  await s.window('export');
  await s.waitForPage(() => window.__exportPage && window.__exportPage.state.sourceText !== '', { message: 'the export data' });
}

export async function acceptAlert(s, timeout = 60000) {
  const alert = await waitFor(async () => {
    try {
      return await s.driver.switchTo().alert();
    } catch {
      return null;
    }
  }, { timeout, message: 'the alert' });
  const text = await alert.getText();
  await alert.accept();
  return text;
}

/** pdfinfo's report once the file is a whole PDF. */
export const pdfInfo = (file, timeout = 30000) =>
  waitFor(() => {
    if (!fs.existsSync(file)) return null;
    try {
      return execFileSync('pdfinfo', ['-f', '1', '-l', '999', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    } catch {
      return null;
    }
  }, { timeout, interval: 200, message: `the PDF ${file}` });

// The CJK font's glyphs map back to compatibility forms (Kangxi radicals
// for some kanji); NFKC gives the characters the page holds.
export const pdfText = (file) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }).normalize('NFKC');
/** The number of pages pdfinfo counts. */
export const pageCount = (info) => Number(/^Pages:\s+(\d+)/m.exec(info)[1]);

/** The page sizes pdfinfo lists, one per page. */
export const pageSizes = (info) => [...info.matchAll(/^Page\s+\d+ size:\s+(.*)$/gm)].map((m) => m[1].trim());
