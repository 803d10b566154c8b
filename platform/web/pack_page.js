// Makes the page, one file (tools/web runs it under node):
//   node pack_page.js OUT.html WASM LOADER.js XTERM.mjs XTERM.css DRAWING.svg
// index.html with layout.js and unpack.js inside it, and the rest packed as
// unpack.js reads it: the style sheet, the drawing, the scripts (xterm.js as
// a classic script giving the global Terminal, and the program's loader),
// page.js, the wasm; gzip-compressed by zopfli, 7 bits to a character.
// The scripts are minified by terser.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { minify } = require('terser');

const here = __dirname;
const [out, wasmFile, loaderFile, xtermFile, cssFile, drawingFile] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');

async function small(source) {
  const result = await minify(source, { ecma: 2020, compress: { passes: 2 }, mangle: true });
  return result.code;
}

(async () => {
  // xterm.js's module build, as a script: its one export becomes a global.
  const xterm = read(xtermFile).replace(/\/\/# sourceMappingURL=\S*\s*$/, '');
  const exported = /export\s*\{\s*([\w$]+)\s+as\s+Terminal\s*\};?\s*$/;
  if (!exported.test(xterm)) throw new Error(`${xtermFile} does not end by exporting Terminal alone`);
  const scripts = [xterm.replace(exported, 'globalThis.Terminal=$1;'), await small(read(loaderFile))].join('\n');
  const pageScript = await small(read(path.join(here, 'page.js')));
  // The drawing from its <svg> on (no XML declaration inside HTML).
  const drawing = read(drawingFile).replace(/^[\s\S]*?(?=<svg)/, '');
  const css = read(cssFile).replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ');
  const length = (text) => { const b = Buffer.alloc(4); b.writeUInt32LE(Buffer.byteLength(text)); return b; };
  const payload = Buffer.concat([length(css), Buffer.from(css), length(drawing), Buffer.from(drawing),
                                 length(scripts), Buffer.from(scripts), length(pageScript), Buffer.from(pageScript),
                                 fs.readFileSync(wasmFile)]);
  const raw = `${out}.payload`;
  fs.writeFileSync(raw, payload);
  // zopfli: the gzip format any DecompressionStream reads, 5 % smaller than
  // gzip -9 makes it.
  const gzip = execFileSync('zopfli', ['-c', '--i15', raw], { maxBuffer: 1 << 28 });
  fs.rmSync(raw);

  // 7 bits to a character, as unpack.js reads them.
  const escaped = [0, 13, 60];
  let text = '';
  const values = [];
  let held = 0, bits = 0;
  for (const byte of gzip) {
    held = (held << 8) | byte;
    bits += 8;
    while (bits >= 7) { bits -= 7; values.push((held >> bits) & 127); held &= (1 << bits) - 1; }
  }
  if (bits) values.push((held << (7 - bits)) & 127);
  const chars = [];
  for (let i = 0; i < values.length; i++) {
    const index = escaped.indexOf(values[i]);
    if (index < 0) chars.push(values[i]);
    else { chars.push(128 + index * 128 + (i + 1 < values.length ? values[++i] : 0)); }
  }
  for (let i = 0; i < chars.length; i += 8192) text += String.fromCharCode(...chars.slice(i, i + 8192));

  let page = read(path.join(here, 'index.html'));
  const inline = async (name) => {
    const code = await small(read(path.join(here, name)));
    if (/<\/script|<!--/i.test(code)) throw new Error(`${name} holds </script or <!--, which would end it inside the page`);
    return `<script>${code}</script>`;
  };
  const place = (marker, what) => {
    if (!page.includes(marker)) throw new Error(`index.html has no ${marker}`);
    page = page.replace(marker, () => what);
  };
  // The page's own text, less its indentation and comments.
  page = page.replace(/<!--[\s\S]*?-->\n?/g, '').replace(/\/\*[\s\S]*?\*\//g, '').replace(/\n\s+/g, '\n');
  place('<script src="layout.js"></script>', await inline('layout.js'));
  place('<script src="unpack.js"></script>', await inline('unpack.js'));
  place('<script type="text/plain" id="packed"></script>',
        `<script type="text/plain" id="packed" data-length="${gzip.length}">${text}</script>`);
  fs.writeFileSync(out, page);
})().catch((error) => { console.error(error.message); process.exit(1); });
