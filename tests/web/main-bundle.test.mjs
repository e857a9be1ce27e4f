import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as esbuild from 'esbuild';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

// The source files the main page's first paint loads: its entry and what it
// imports statically, transitively, in the bundle as the build makes it.
async function firstPaintInputs() {
  const outdir = fs.mkdtempSync(path.join(os.tmpdir(), 'main-bundle-'));
  try {
    const { metafile } = await esbuild.build({
      absWorkingDir: root,
      entryPoints: { main: 'web/assets/main/main.js' },
      outdir,
      bundle: true,
      splitting: true,
      format: 'esm',
      metafile: true,
      write: false,
      logLevel: 'silent',
      loader: { '.png': 'file', '.svg': 'file', '.woff2': 'file', '.ogg': 'file', '.mp3': 'file', '.wav': 'file' },
    });
    const outputs = metafile.outputs;
    const entry = Object.keys(outputs).find((o) => outputs[o].entryPoint === 'web/assets/main/main.js');
    const seen = new Set([entry]);
    for (const file of seen)
      for (const imp of outputs[file].imports ?? []) if (imp.kind === 'import-statement') seen.add(imp.path);
    return new Set([...seen].flatMap((o) => Object.keys(outputs[o].inputs ?? {})));
  } finally {
    fs.rmSync(outdir, { recursive: true, force: true });
  }
}

test('the first paint loads only what the main page shows', async () => {
  const inputs = [...(await firstPaintInputs())];
  const has = (part) => inputs.some((p) => p.includes(part));
  for (const shown of ['web/assets/main/app.js', 'web/assets/main/state.js', 'web/assets/shared/settings-schema.js', '@codemirror/view'])
    assert.ok(has(shown), `${shown} is part of the first paint`);
  for (const lazy of [
    'web/assets/main/code-editor.js', 'web/assets/main/menus.js', 'web/assets/shared/menu.js', 'web/assets/main/snow.js',
    'web/assets/main/type-sound.js', '@codemirror/lang-python', '@codemirror/lang-rust',
    // Loaded for the first document short enough for it.
    '@codemirror/lang-markdown', '@lezer/markdown', '@codemirror/lang-html', '@lezer/javascript',
  ])
    assert.ok(!has(lazy), `${lazy} waits until it is used`);
});
