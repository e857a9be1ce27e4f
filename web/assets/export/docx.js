// What the DOCX export hands to pandoc: every line break a hard break.
export const docxSource = (text) => text.replace(/\n/g, '  \n');

export const DOCX_DIALOG = Object.freeze({
  title: 'MS-Word (DOCX) として書き出し',
  defaultPath: 'Untitled.docx',
  filters: [{ name: 'Word Document', extensions: ['docx'] }],
});

/** The arguments of export_with_pandoc; an empty stored path counts as none. */
export function docxArgs(text, outputPath, pandocPath) {
  return {
    sourceContent: docxSource(text),
    outputPath,
    format: 'docx',
    isVertical: false,
    pandocPathSetting: typeof pandocPath === 'string' && pandocPath !== '' ? pandocPath : null,
    metadata: {},
  };
}
