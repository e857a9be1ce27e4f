// The HTML export: a self-contained page that reproduces the sheet.

/** style: the paper's inline fontFamily, fontSize and lineHeight as they
 * read back from it (so they are CSS values the engine accepted). */
export function htmlPage(markup, { fontFamily, fontSize, lineHeight }) {
  const css = `
body { background-color: #555; margin: 0; padding: 20px; display: flex; justify-content: center; }
.paper {
  background-color: white; color: black;
  width: 210mm; min-height: 297mm; padding: 20mm; box-sizing: border-box; margin: 0 auto;
  box-shadow: 0 0 10px rgba(0,0,0,0.5);
  font-family: ${fontFamily}; font-size: ${fontSize}; line-height: ${lineHeight};
  word-wrap: break-word;
}
@media print {
  body { background: none; display: block; padding: 0; }
  .paper { width: 100%; margin: 0; box-shadow: none; min-height: auto; }
}
`;
  return `<!DOCTYPE html><html><head><meta charset="UTF-8"><style>${css}</style></head><body><div class="paper">${markup}</div></body></html>`;
}
