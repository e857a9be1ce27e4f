// Bundles web/ into dist/: one script and one style sheet per page, shared
// code split into modules, on-demand modules loaded by dynamic import.
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const outArg = process.argv.indexOf('--out');
const outDir = outArg > 0 ? path.resolve(process.argv[outArg + 1]) : path.join(root, 'dist');
const web = path.join(root, 'web');

// page file -> entry module name
const pages = {
  'index.html': 'main',
  'settings.html': 'settings',
  'shortcut.html': 'shortcut',
  'ai_chat.html': 'ai_chat',
  'preview.html': 'preview',
  'markdown.html': 'markdown',
  'export.html': 'export',
  'idea_processor.html': 'idea_processor',
  'terminal.html': 'terminal',
};

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(path.join(outDir, 'assets'), { recursive: true });

const result = await esbuild.build({
  absWorkingDir: root,
  entryPoints: Object.values(pages).map((e) => ({ in: `web/assets/${e}/${e}.js`, out: e })),
  outdir: path.join(outDir, 'assets'),
  bundle: true,
  splitting: true,
  format: 'esm',
  target: 'es2022',
  minify: true,
  legalComments: 'none',
  entryNames: '[name]-[hash]',
  chunkNames: '[name]-[hash]',
  assetNames: '[name]-[hash]',
  loader: { '.png': 'file', '.svg': 'file', '.woff2': 'file', '.ogg': 'file', '.mp3': 'file', '.wav': 'file' },
  metafile: true,
  logLevel: 'warning',
});

// The facilities' page members of the global page API object are built from
// the shared modules the pages import, so each exists once. The framework
// injects dist/fw-members/<facility>.js as `(host) => {...}`.
const members = { clipboard: 'clipboard', cli: 'cli', dialog: 'dialog', fs: 'fs', 'window-state': 'windowState' };
fs.mkdirSync(path.join(outDir, 'fw-members'), { recursive: true });
for (const [facility, property] of Object.entries(members)) {
  const built = await esbuild.build({
    absWorkingDir: root,
    entryPoints: [`web/assets/shared/${facility}.js`],
    bundle: true,
    format: 'iife',
    globalName: '__member',
    target: 'es2022',
    minify: true,
    legalComments: 'none',
    write: false,
    logLevel: 'warning',
  });
  const code = built.outputFiles[0].text.trim();
  fs.writeFileSync(path.join(outDir, 'fw-members', `${facility}.js`), `(host) => {${code}\nhost.${property} = Object.freeze({ ...__member });\n}`);
}

const outputs = result.metafile.outputs;
const rel = (p) => '/' + path.relative(outDir, path.resolve(root, p)).split(path.sep).join('/');

// Static imports of a module, transitively, for preloading.
function staticImports(file, seen = new Set()) {
  for (const imp of outputs[file]?.imports ?? []) {
    if (imp.kind !== 'import-statement' || seen.has(imp.path)) continue;
    seen.add(imp.path);
    staticImports(imp.path, seen);
  }
  return seen;
}

for (const [page, entry] of Object.entries(pages)) {
  const source = path.join(web, page);
  const out = Object.entries(outputs).find(([, o]) => o.entryPoint === `web/assets/${entry}/${entry}.js`);
  if (!out) throw new Error(`no output for ${entry}`);
  const [jsFile, meta] = out;
  let html = fs.readFileSync(source, 'utf8');
  const tags = [];
  if (meta.cssBundle) tags.push(`<link rel="stylesheet" href="${rel(meta.cssBundle)}">`);
  for (const dep of staticImports(jsFile)) tags.push(`<link rel="modulepreload" href="${rel(dep)}">`);
  tags.push(`<script type="module" src="${rel(jsFile)}"></script>`);
  if (!html.includes('<!--assets-->')) throw new Error(`${page} lacks the <!--assets--> marker`);
  html = html.replace('<!--assets-->', tags.join('\n    '));
  fs.writeFileSync(path.join(outDir, page), html);
}
