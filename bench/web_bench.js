// The web page's figures, from a server on the loopback address, in headless
// Chromium (Debian's, driven by playwright-core) and headless Firefox ESR
// (Debian's firefox-esr, driven by puppeteer-core over WebDriver BiDi): the
// bytes a load transfers gzip-compressed, the time from navigation to the
// first prompt (median of 9), the time from a key going down to its character
// on the screen (8 digits), the time from the last answer's Enter to the
// results page drawn (median of 5 passes), the longest time without a frame
// during a 5 MB paste, the rows of phones held sideways, and computeLoop in
// the page; then the transfer from a server that does not compress and
// Lighthouse's scores with its mobile and desktop profiles. Run
// by tools/bench-web:
//   TORVEX_WEB=build/web TORVEX_COMPUTE_LOOP=.../torvex_compute_loop_timing.js \
//     TORVEX_FIREFOX_PROFILE=build/... node bench/web_bench.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const puppeteer = require('puppeteer-core');
const { serve, findChromium } = require('../tests/web/page_support');
const { lighthouseReport, scoresOf } = require('../tests/web/lighthouse');

const webDir = path.resolve(process.env.TORVEX_WEB || 'build/web');
const computeLoopScript = process.env.TORVEX_COMPUTE_LOOP;
const firefoxProfile = path.resolve(process.env.TORVEX_FIREFOX_PROFILE || 'build/firefox-profile');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Until `condition` (an expression) holds in the page, looked at each frame;
// gives the time it was first seen to hold (ms from the navigation's start).
// Both drivers' evaluate take a function and one argument.
function untilInPage(page, condition) {
  return page.evaluate((source) => new Promise((resolve) => {
    const holds = new Function(`return (${source});`);
    const look = () => (holds() ? resolve(performance.now()) : requestAnimationFrame(look));
    look();
  }), condition);
}

const prompted = "window.torvexPage && torvexPage.rows()[23].startsWith('Enter frequency in MHz. ?')";

async function firstPrompt(page, url) {
  await page.goto(url);
  return untilInPage(page, prompted);
}

// The figures of one browser; `open` gives a new page with nothing cached.
async function figuresOf(open, url, server) {
  const figures = [];

  // Transfer and start-up.
  const times = [];
  let transferred = 0;
  for (let i = 0; i < 9; i++) {
    const page = await open();
    const before = server.sent;
    times.push(await firstPrompt(page, url));
    transferred = server.sent - before;
    await page.close();
  }
  figures.push(['page transfer, gzip-compressed', `${(transferred / 1024).toFixed(1)} KB`, '<= 200 KB']);
  figures.push(['navigation to the first prompt (median of 9)', `${median(times).toFixed(0)} ms`, '< 500 ms']);

  // Key to screen: from the key's keydown to the render that shows it.
  const page = await open();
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
    await sleep(60);
  }
  const latencies = await page.evaluate(() => window.latencies);
  figures.push(['key to screen, typed digit (median; worst)',
                `${median(latencies).toFixed(1)} ms; ${Math.max(...latencies).toFixed(1)} ms`, '< 16 ms']);
  await page.close();

  // The last answer's Enter to the results page: from its keydown to the
  // render after which the screen changes no more (the results page and the
  // repeat question below it).
  const passes = [];
  for (let i = 0; i < 5; i++) {
    const pass = await open();
    await firstPrompt(pass, url);
    for (const answer of ['', '7.1', '3', '1', '']) {
      if (answer) await pass.keyboard.type(answer);
      await pass.keyboard.press('Enter');
      await untilInPage(pass, 'torvexPage.idle()');
    }
    await pass.keyboard.type('100');
    await pass.evaluate(() => {
      window.drawn = [];
      document.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') window.enterMs = event.timeStamp;
      }, true);
      torvexPage.term.onRender(() => {
        const rows = torvexPage.rows().join('\n');
        if (window.enterMs !== undefined && rows !== (window.drawn.at(-1) || {}).rows) {
          window.drawn.push({ rows, at: performance.now() });
        }
      });
    });
    await pass.keyboard.press('Enter');
    await untilInPage(pass, "torvexPage.idle() && /run the program again\\? *$/m.test(torvexPage.rows().join('\\n'))");
    await sleep(200);
    passes.push(await pass.evaluate(() => window.drawn.at(-1).at - window.enterMs));
    await pass.close();
  }
  figures.push(['last answer\'s Enter to the results page (median of 5)', `${median(passes).toFixed(0)} ms`, '']);

  // A paste of 5 MB: the longest the page goes without drawing a frame
  // (from the paste until the program has taken it all).
  const pasting = await open();
  await firstPrompt(pasting, url);
  const stall = await pasting.evaluate(() => new Promise((resolve) => {
    let last = performance.now();
    let longest = 0;
    const frame = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      if (torvexPage.idle()) resolve(longest);
      else requestAnimationFrame(frame);
    };
    torvexPage.term.paste('9'.repeat(5 * 1024 * 1024));
    requestAnimationFrame(frame);
  }));
  figures.push(['a 5 MB paste: the longest time without a frame', `${stall.toFixed(0)} ms`, '< 100 ms']);
  await pasting.close();

  // The terminal's rows at the sizes of phones held sideways (CSS px).
  const rows = [];
  for (const [width, height] of [[844, 390], [640, 360]]) {
    const sized = await open({ width, height, deviceScaleFactor: 3 });
    await firstPrompt(sized, url);
    rows.push(await sized.evaluate(() => document.querySelector('#screen .xterm-screen').getBoundingClientRect().height / 25));
    await sized.close();
  }
  figures.push(['rows at 844x390; at 640x360, the whole screen in view', `${rows[0].toFixed(1)} px; ${rows[1].toFixed(1)} px`,
                '>= 14 px; >= 13 px']);

  // computeLoop in the page's wasm engine.
  if (computeLoopScript) {
    const bench = await open();
    await bench.setContent('<!DOCTYPE html><title>computeLoop</title>');
    const printed = new Promise((resolve) => bench.on('console', (message) => {
      if (message.text().startsWith('computeLoop')) resolve(message.text());
    }));
    await bench.addScriptTag({ content: fs.readFileSync(computeLoopScript, 'utf8') });
    figures.push(['computeLoop in the page', (await printed).replace(/^computeLoop /, ''), '<= 20 us']);
    await bench.close();
  }
  return figures;
}

(async () => {
  const server = await serve(webDir);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const figures = [];

  const chromiumBrowser = await chromium.launch({ executablePath: findChromium() });
  const chromiumPage = async (viewport) => {
    // No service worker: its copy of the page would be counted as the
    // page's transfer, and would serve the loads timed here.
    const context = await chromiumBrowser.newContext({ serviceWorkers: 'block',
      ...(viewport ? { viewport: { width: viewport.width, height: viewport.height },
                       deviceScaleFactor: viewport.deviceScaleFactor } : {}) });
    const page = await context.newPage();
    page.on('close', () => context.close());
    return page;
  };
  for (const [name, value, target] of await figuresOf(chromiumPage, url, server)) {
    figures.push([`Chromium: ${name}`, value, target]);
  }
  await chromiumBrowser.close();

  fs.rmSync(firefoxProfile, { recursive: true, force: true });
  fs.mkdirSync(firefoxProfile, { recursive: true });
  const firefox = await puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi',
                                           executablePath: '/usr/bin/firefox-esr', headless: true,
                                           userDataDir: firefoxProfile,
                                           extraPrefsFirefox: { 'dom.serviceWorkers.enabled': false } });
  const firefoxPage = async (viewport) => {
    const page = await firefox.newPage();
    await page.setViewport(viewport || { width: 1280, height: 960 });
    return page;
  };
  for (const [name, value, target] of await figuresOf(firefoxPage, url, server)) {
    figures.push([`Firefox ESR: ${name}`, value, target]);
  }
  await firefox.close();
  server.close();

  // From a server that does not compress (python3 -m http.server), and
  // Lighthouse's scores with its two profiles (Chromium).
  const plain = await serve(webDir, { compress: false });
  const plainUrl = `http://127.0.0.1:${plain.address().port}/index.html`;
  const chromiumAgain = await chromium.launch({ executablePath: findChromium() });
  const context = await chromiumAgain.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await firstPrompt(page, plainUrl);
  figures.push(['Chromium: page transfer from a server that does not compress', `${(plain.sent / 1024).toFixed(1)} KB`,
                '<= 200 KB']);
  await chromiumAgain.close();
  for (const profile of ['desktop', 'mobile']) {
    const lhr = await lighthouseReport(plainUrl, profile, ['performance', 'accessibility', 'best-practices', 'seo']);
    const scores = scoresOf(lhr);
    figures.push([`Lighthouse ${profile}: performance, accessibility, best practices, SEO`,
                  ['performance', 'accessibility', 'best-practices', 'seo'].map((name) => scores[name]).join(', '),
                  profile === 'desktop' ? '>= 95, 100, 100, 100' : '>= 90, 100, 100, 100']);
    figures.push([`Lighthouse ${profile}: layout shift; first paint; blocking time`,
                  `${lhr.audits['cumulative-layout-shift'].numericValue.toFixed(3)}; ` +
                  `${lhr.audits['first-contentful-paint'].displayValue}; ${lhr.audits['total-blocking-time'].displayValue}`,
                  '< 0.05']);
  }
  plain.close();
  for (const [name, value, target] of figures) console.log(`${name.padEnd(68)} ${value.padEnd(22)} ${target}`);
})().catch((error) => { console.error(error); process.exit(1); });
