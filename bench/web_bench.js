// The web page's figures in headless Chromium (Debian's, driven by
// playwright-core), from a server on the loopback address: the bytes a load
// transfers gzip-compressed, the time from navigation to the first prompt
// (median of 9), the time from a key going down to its character on the
// screen, and computeLoop in the page. Run by tools/bench-web:
//   TORVEX_WEB=build/web TORVEX_COMPUTE_LOOP=.../torvex_compute_loop_timing.js node bench/web_bench.js
'use strict';
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve, findChromium } = require('../tests/web/page_support');

const webDir = path.resolve(process.env.TORVEX_WEB || 'build/web');
const computeLoopScript = process.env.TORVEX_COMPUTE_LOOP;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function firstPrompt(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => {
    if (!window.torvexPage || !torvexPage.rows()[23].startsWith('Enter frequency in MHz. ?')) return false;
    window.firstPromptMs = performance.now();  // from the start of the navigation
    return true;
  }, null, { polling: 'raf' });
  return page.evaluate(() => window.firstPromptMs);
}

(async () => {
  const server = await serve(webDir);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await chromium.launch({ executablePath: findChromium() });
  const figures = [];

  // Transfer and start-up: each load with an empty cache.
  const times = [];
  let transferred = 0;
  for (let i = 0; i < 9; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const before = server.sent;
    times.push(await firstPrompt(page, url));
    transferred = server.sent - before;
    await context.close();
  }
  figures.push(['page transfer, gzip-compressed', `${(transferred / 1024).toFixed(1)} KB`, '<= 200 KB']);
  figures.push(['navigation to the first prompt (median of 9)', `${median(times).toFixed(0)} ms`, '< 500 ms']);

  // Key to screen: from the key's keydown to the render that shows it.
  const page = await browser.newPage();
  await firstPrompt(page, url);
  await page.evaluate(() => {
    window.latencies = [];
    let down = null;
    let expected = 0;
    document.addEventListener('keydown', (event) => {
      if (/^[0-9]$/.test(event.key)) { down = event.timeStamp; expected += 1; }
    }, true);
    torvexPage.term.onRender(() => {
      const typed = torvexPage.rows()[23].slice('Enter frequency in MHz. ? '.length).trim();
      if (down !== null && typed.length >= expected) {
        window.latencies.push(performance.now() - down);
        down = null;
      }
    });
  });
  for (let i = 0; i < 8; i++) {
    await page.keyboard.press(String(i + 1));
    await page.waitForTimeout(60);
  }
  const latencies = await page.evaluate(() => window.latencies);
  figures.push(['key to screen, typed digit (median; worst)',
                `${median(latencies).toFixed(1)} ms; ${Math.max(...latencies).toFixed(1)} ms`, '< 16 ms']);

  // computeLoop in the page's wasm engine.
  if (computeLoopScript) {
    const bench = await browser.newPage();
    const printed = new Promise((resolve) => bench.on('console', (message) => {
      if (message.text().startsWith('computeLoop')) resolve(message.text());
    }));
    await bench.setContent('<!DOCTYPE html><title>computeLoop</title>');
    await bench.addScriptTag({ path: computeLoopScript });
    figures.push(['computeLoop in the page', (await printed).replace(/^computeLoop /, ''), 'beside native']);
  }
  await browser.close();
  server.close();
  for (const [name, value, target] of figures) console.log(`${name.padEnd(48)} ${value.padEnd(22)} ${target}`);
})().catch((error) => { console.error(error); process.exit(1); });
