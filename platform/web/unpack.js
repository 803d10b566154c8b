// Unpacks the rest of the page from the text of <script id="packed"> (tools/web
// writes it): one gzip stream holding, each after its length in 4 bytes
// (little-endian), xterm.js's style sheet, the drawing of the loop, the
// libraries (xterm.js and the program's loader) and page.js, then the
// program's wasm to the end. The page is then one file that runs opened
// from disk as from any server. Each step is a task of its own, so that
// the browser can draw and take input between them.
//
// The stream's bytes are carried 7 bits to a character: one ASCII
// character each, except for the three values that cannot stand in a
// script's text (NUL, a carriage return, "<"), which come with the next 7
// bits as one character from U+0080 on (two bytes of UTF-8).
"use strict";
(function () {
  const fail = (text) => {
    document.getElementById('ended-text').textContent = text;
    document.getElementById('ended').hidden = false;
    window.torvexPage = { ended: text, running: false };
  };
  // A browser without DecompressionStream (older than Chrome 80, Firefox
  // 113, Safari 16.4) cannot unpack the program.
  if (typeof DecompressionStream !== 'function') {
    fail('torvex cannot run in this browser: it lacks DecompressionStream, which unpacks the ' +
         'program. A browser from 2023 or later has it (Chrome or Edge 80, Firefox 113, ' +
         'Safari 16.4 and later).');
    return;
  }
  const packed = document.getElementById('packed');
  const text = packed.textContent;
  const length = Number(packed.dataset.length);
  const escaped = [0, 13, 60];
  const bytes = new Uint8Array(length);
  let held = 0, bits = 0, at = 0;
  const put = (value) => {
    held = (held << 7) | value;
    bits += 7;
    if (bits >= 8) {
      bits -= 8;
      if (at < length) bytes[at++] = held >> bits;
      held &= (1 << bits) - 1;
    }
  };
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 128) put(c);
    else { put(escaped[(c - 128) >> 7]); put((c - 128) & 127); }
  }
  packed.textContent = '';
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  const turn = () => new Promise((resolve) => setTimeout(resolve, 0));
  const run = (code) => {
    const script = document.createElement('script');
    script.textContent = code;
    document.body.appendChild(script);
  };
  new Response(stream).arrayBuffer().then(async (buffer) => {
    const all = new Uint8Array(buffer);
    const view = new DataView(buffer);
    const decoder = new TextDecoder();
    let next = 0;
    const part = () => {
      const size = view.getUint32(next, true);
      const text = decoder.decode(all.subarray(next + 4, next + 4 + size));
      next += 4 + size;
      return text;
    };
    const style = document.createElement('style');
    style.textContent = part();
    document.head.appendChild(style);
    document.getElementById('drawing').innerHTML = part();
    const libraries = part();
    const page = part();
    window.torvexWasm = all.subarray(next);
    await turn();
    run(libraries);
    await turn();
    run(page);
  }).catch((error) => fail('torvex has ended: it failed inside the page (' + error.message + ').'));
})();
