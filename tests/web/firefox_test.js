// The web page in headless Firefox ESR (Debian's firefox-esr, driven by
// puppeteer-core over WebDriver BiDi): a pass to the results page, the
// editing keys and the endings, each screen cell for cell the native
// binary's on the same keys, and after the end the whole last screen in view
// while "Run torvex again" has the focus. Run by tools/test-web:
//   TORVEX_WEB=build/web TORVEX_SCREEN_OF_KEYS=.../torvex_screen_of_keys \
//     TORVEX_FIREFOX_PROFILE=build/... node --test tests/web/firefox_test.js
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./page_support');
const session = require('./session_support');

const webDir = path.resolve(process.env.TORVEX_WEB || 'build/web');
const screenOfKeys = process.env.TORVEX_SCREEN_OF_KEYS;
const profile = path.resolve(process.env.TORVEX_FIREFOX_PROFILE || 'build/firefox-profile');
const { settle, press, typeLines, focusOf } = session;

let browser;
let server;
let baseUrl;

before(async () => {
  server = await serve(webDir);
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  fs.rmSync(profile, { recursive: true, force: true });
  fs.mkdirSync(profile, { recursive: true });
  browser = await puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi',
                                     executablePath: '/usr/bin/firefox-esr', headless: true,
                                     userDataDir: profile });
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

async function openPage(viewport = { width: 1280, height: 960 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(baseUrl + 'index.html#log');
  await page.waitForFunction(() => window.torvexPage && window.torvexPage.rows().join('').includes('?'));
  await settle(page);
  return page;
}

// The page's screen now against the native binary's (awaited with
// `await check.compared`, the page going on meanwhile).
async function againstNative(page) {
  assert.deepStrictEqual(page.errors, []);
  return session.screenAgainstNative(page, screenOfKeys);
}

test('every editing key', async () => {
  const page = await openPage();
  await page.keyboard.type('12345 678 90');
  await press(page, 'ArrowLeft', 'ArrowLeft', 'Home', 'ArrowRight', 'Delete', 'End', 'Backspace',
              'Insert');
  await page.keyboard.type('4');
  await press(page, 'Insert', 'Control+ArrowLeft', 'Control+ArrowLeft', 'Control+ArrowRight');
  await page.keyboard.type('1');
  await press(page, 'Control+End', 'Tab', 'ArrowUp', 'ArrowDown', 'F1', 'Shift+F2', 'PageUp',
              'Alt+x', 'Control+Home', 'Control+r', 'Control+k', 'Control+b', 'Control+f',
              'Control+e', 'Escape');
  await page.keyboard.type('14 2');
  await press(page, 'Home', 'Control+u');
  await page.keyboard.type('3.5');
  await press(page, 'Control+]', 'Control+\\', 'Control+g', 'Control+2', 'Control+Enter',
              'Control+PageDown', 'Alt+1');
  const edited = await againstNative(page);
  await press(page, 'Enter');
  const entered = await againstNative(page);
  await edited.compared;
  await entered.compared;
  await page.close();
});

// "Run torvex again" below the screen gets the focus: the page must not
// scroll for it. At 1280x800 the screen's rows are 29 px tall and the button
// lies just below the window's bottom edge, where focusing it would scroll
// the page to put it in the middle.
test('a pass to the results page, the endings, and the whole last screen in view after them', async () => {
  const cases = [
    { name: 'the farewell at 1280x800', viewport: { width: 1280, height: 800 },
      keys: async (page) => {
        await typeLines(page, '', '7.1', '3', '1', '', '100');
        const results = await againstNative(page);
        const { web } = await results.compared;
        assert.match(web.rows.join('\n'), /run the program again\? *$/m, 'the results page');
        await typeLines(page, 'n');
      },
      ended: 'torvex has ended.' },
    { name: 'a break at 1920x1090', viewport: { width: 1920, height: 1090 },
      keys: (page) => press(page, '7', 'Control+c', 'x'),
      ended: 'torvex has ended.' },
  ];
  for (const { name, viewport, keys, ended } of cases) {
    const page = await openPage(viewport);
    await keys(page);
    const last = await againstNative(page);
    const seen = await page.evaluate(() => {
      const r = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, window: innerHeight, row: r.height / 25,
               focused: document.activeElement.id, ended: torvexPage.ended };
    });
    await last.compared;
    assert.strictEqual(seen.ended, ended, name);
    assert.strictEqual(seen.focused, 'run-again', name);
    assert.ok(seen.top >= 0 && seen.bottom <= seen.window,
              `${name}: the screen (rows of ${seen.row} px) is at ${seen.top}..${seen.bottom} px of ${seen.window}`);
    await page.close();
  }
});

test('Shift+Tab takes the keyboard to the buttons and sends nothing; Esc gives it back', async () => {
  const page = await openPage();
  const before = await session.keysOf(page);
  await press(page, 'Shift+Tab');
  assert.strictEqual(await focusOf(page), 'key-ctrl-t');
  await press(page, 'Tab');
  assert.strictEqual(await focusOf(page), 'key-ctrl-c');
  await press(page, 'Escape');
  assert.strictEqual(await focusOf(page), 'terminal');
  assert.deepStrictEqual(await session.keysOf(page), before);
  await press(page, 'Tab', '7');
  assert.deepStrictEqual((await session.keysOf(page)).slice(before.length), ['09', '37']);
  await (await againstNative(page)).compared;
  await page.close();
});

// Firefox's font measures are its own: the rows of a phone held sideways, all
// of the screen and the buttons in view, and the same rows in device pixels
// zoomed in.
test('sideways and zoomed in, the whole screen in view with rows as large as before', async () => {
  const cases = [
    { viewport: { width: 844, height: 390, deviceScaleFactor: 3 }, row: 14 },
    { viewport: { width: 640, height: 360, deviceScaleFactor: 3 }, row: 13 },
    { viewport: { width: 1366, height: 768, deviceScaleFactor: 1 }, row: 28 },
    { viewport: { width: 683, height: 384, deviceScaleFactor: 2 }, row: 14, devicePx: 'as 1366x768' },
  ];
  let desktop = 0;
  for (const { viewport, row, devicePx } of cases) {
    const name = `${viewport.width}x${viewport.height}`;
    const page = await openPage(viewport);
    const seen = await page.evaluate(() => {
      const r = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
      const buttons = [...document.querySelectorAll('#controls button')].filter((b) => !b.hidden)
        .map((b) => b.getBoundingClientRect());
      const view = document.documentElement;
      return { top: r.top, bottom: r.bottom, right: r.right, row: r.height / 25, ratio: devicePixelRatio,
               width: view.clientWidth, height: view.clientHeight,
               buttons: buttons.every((b) => b.bottom <= view.clientHeight && b.right <= view.clientWidth && b.left >= r.right) };
    });
    assert.ok(seen.top >= 0 && seen.bottom <= seen.height && seen.right <= seen.width, `${name}: ${JSON.stringify(seen)}`);
    assert.ok(seen.row >= row, `${name}: rows of ${seen.row} px`);
    assert.ok(seen.buttons, `${name}: the buttons beside the screen, in view`);
    const rows = Math.round(seen.row * 25 * seen.ratio);
    if (devicePx) assert.ok(rows >= desktop - 1, `${name}: 25 rows of ${rows} device px, ${desktop} at 100 %`);
    else desktop = rows;
    await page.close();
  }
});

test('a paste of 5 MB goes in pieces; Ctrl-C in the middle breaks off at once', async () => {
  const page = await openPage();
  const pieces = await page.evaluate(() => new Promise((resolve) => {
    const before = torvexPage.log.length;
    torvexPage.term.paste('9'.repeat(5 * 1024 * 1024));
    const look = () => {
      if (torvexPage.log.length - before < 3) { setTimeout(look, 0); return; }
      torvexPage.term.input('\x03');
      resolve(torvexPage.log.length - before);
    };
    look();
  }));
  await settle(page);
  assert.ok(pieces <= 5, `${pieces} pieces before the break`);
  await press(page, 'x');
  await (await againstNative(page)).compared;
  assert.strictEqual(await page.evaluate(() => torvexPage.ended), 'torvex has ended.');
  await page.close();
});

test('served over HTTP, a reload with the server gone reaches the first prompt', async () => {
  const app = await serve(webDir);
  let open = true;
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(`http://127.0.0.1:${app.address().port}/index.html#log`);
    await page.waitForFunction(() => window.torvexPage && torvexPage.rows && torvexPage.rows().join('').includes('?'));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await new Promise((resolve) => { app.close(resolve); app.closeAllConnections(); });
    open = false;
    await page.reload();
    await page.waitForFunction(() => window.torvexPage && torvexPage.rows && torvexPage.rows().join('').includes('?'));
    await settle(page);
    page.errors = [];
    await typeLines(page, '', '7.1');
    await (await againstNative(page)).compared;
  } finally {
    await page.close();
    if (open) app.close();
  }
});
