// The pandoc export in vertical layout, its menu and the EPUB dialog.
import { invoke } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import * as store from '../shared/store.js';
import { epubMetadata, exportDialogOptions, htmlTitle, pandocSource } from './export-source.js';
import { windowLayerShown } from '../shared/window-layer.js';

export async function runPandocExport(page, format, metadata) {
  const text = page.state.lastText;
  if (!text) return;
  const fmt = format.toUpperCase();
  try {
    const outputPath = await dialog.save(exportDialogOptions(format));
    if (!outputPath) return;
    const settings = await store.load('.settings.dat');
    const pandocPath = await settings.get('pandocPath');
    const args = {
      sourceContent: pandocSource(text),
      outputPath,
      format,
      isVertical: true,
      metadata: metadata ?? { title: htmlTitle(outputPath), author: '' },
    };
    if (pandocPath !== undefined) args.pandocPathSetting = pandocPath;
    await invoke('export_with_pandoc', args);
    alert(`${fmt} エクスポートが完了しました`);
  } catch (e) {
    console.error('Export failed:', e);
    alert(`エクスポートに失敗しました: ${e}`);
  }
}

function readFields(page) {
  const { epubTitle, epubAuthor, epubCover } = page.el;
  Object.assign(page.state.epub, { title: epubTitle.value, author: epubAuthor.value, cover: epubCover.value });
  return page.state.epub;
}

function showDialog(page, shown) {
  page.el.modal.hidden = !shown;
  windowLayerShown(shown);
}

export function wireExport(page) {
  const { exportButton, menu, epubCover } = page.el;
  exportButton.addEventListener('click', (e) => {
    e.stopPropagation();
    menu.classList.toggle('show');
  });
  document.addEventListener('click', () => menu.classList.remove('show'));
  for (const item of menu.querySelectorAll('.dropdown-item')) {
    item.addEventListener('click', (e) => {
      e.stopPropagation();
      menu.classList.remove('show');
      if (item.dataset.action === 'html') runPandocExport(page, 'html');
      else if (item.dataset.action === 'epub') showDialog(page, true);
    });
  }
  page.el.selectCover.addEventListener('click', async () => {
    try {
      const path = await dialog.open({ title: 'Select Cover Image', filters: [{ name: 'Images', extensions: ['jpg', 'jpeg', 'png'] }] });
      if (typeof path === 'string' && path) epubCover.value = path;
    } catch (e) {
      console.error('Cover dialog:', e);
    }
  });
  page.el.clearCover.addEventListener('click', () => (epubCover.value = ''));
  page.el.cancelEpub.addEventListener('click', () => showDialog(page, false));
  page.el.execEpub.addEventListener('click', () => {
    showDialog(page, false);
    runPandocExport(page, 'epub', epubMetadata(readFields(page)));
  });
}
