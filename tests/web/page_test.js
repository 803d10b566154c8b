// The web page in headless Chromium (Debian's, driven by playwright-core):
// scripted sessions whose final screens must be cell for cell those of the
// native binary on the same keys (read by libvterm, torvex_screen_of_keys),
// the endings and a fresh run, the colours of a screenshot, the page opened
// as a file. Run by tools/test-web:
//   TORVEX_WEB=build/web TORVEX_SCREEN_OF_KEYS=.../torvex_screen_of_keys \
//     node --test tests/web/page_test.js
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve, decodePng, findChromium } = require('./page_support');
const { settle, screenOf, keysOf, press, typeLines, focusOf } = require('./session_support');
const session = require('./session_support');

const webDir = path.resolve(process.env.TORVEX_WEB || 'build/web');
const screenOfKeys = process.env.TORVEX_SCREEN_OF_KEYS;

let browser;
let server;
let baseUrl;

before(async () => {
  server = await serve(webDir);
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: findChromium() });
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// The page in a context of its own: `options` for the context (a viewport,
// permissions such as the clipboard's, a phone's touch).
async function openPage(url = baseUrl + 'index.html#log', options = {}) {
  const { permissions, ...contextOptions } = options;
  const context = await browser.newContext({ viewport: { width: 1280, height: 960 }, ...contextOptions });
  if (permissions) await context.grantPermissions(permissions, { origin: baseUrl });
  const page = await context.newPage();
  page.on('close', () => context.close());
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  page.consoleErrors = [];
  page.on('console', (message) => { if (message.type() === 'error') page.consoleErrors.push(message.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.torvexPage && window.torvexPage.rows().join('').includes('?'));
  await settle(page);
  return page;
}

const nativeScreen = (keys) => session.nativeScreen(screenOfKeys, keys);

// The page's final screen against the native binary's on the same keys.
async function sameAsNative(page) {
  const web = await screenOf(page);
  const native = await nativeScreen(await keysOf(page));
  for (let r = 0; r < 25; r++) {
    assert.strictEqual(web.rows[r], native.rows[r], `row ${r + 1} differs`);
  }
  assert.deepStrictEqual(web.cursor, native.cursor, 'cursor differs');
  assert.deepStrictEqual(page.errors, []);
  return { web, native };
}

test('the introduction', async () => {
  const page = await openPage();
  const { web } = await sameAsNative(page);
  assert.match(web.rows[1], /VER\. 2\.7/);
  await page.close();
});

test('one pass to the results page', async () => {
  const page = await openPage();
  await typeLines(page, '', '7.1', '3', '1', '', '100');
  const { web } = await sameAsNative(page);
  assert.ok(web.rows.some((row) => /\d/.test(row)), 'results shown');
  await page.close();
});

test('every editing key', async () => {
  const page = await openPage();
  await page.keyboard.type('12345 678 90');
  await press(page, 'ArrowLeft', 'ArrowLeft', 'Home', 'ArrowRight', 'Delete', 'End', 'Backspace',
              'Insert');
  await page.keyboard.type('4');
  await press(page, 'Insert', 'Control+ArrowLeft', 'Control+ArrowLeft', 'Control+ArrowRight');
  await page.keyboard.type('1');
  await press(page, 'Control+End', 'Tab', 'ArrowUp', 'ArrowDown', 'F1', 'Shift+F2', 'PageUp',
              'Alt+x', 'Control+Home', 'Control+r', 'Control+k', 'Control+n', 'Control+b',
              'Control+f', 'Control+e', 'Escape');
  await page.keyboard.type('14 2');
  await press(page, 'Home', 'Control+u');
  await page.keyboard.type('3.5');
  await press(page, 'Control+BracketRight', 'Control+Backslash', 'Control+g', 'Control+2', 'Control+Enter',
              'Control+PageDown', 'Alt+1');
  await sameAsNative(page);
  await press(page, 'Enter');
  await sameAsNative(page);
  await page.close();
});

test('keys typed ahead while torvex works are kept', async () => {
  const page = await openPage();
  await page.keyboard.type('\n7.1\n3\n1\n\n100\n');
  await settle(page);
  await sameAsNative(page);
  await page.close();
});

test('keys torvex uses do nothing of the browser\'s own', async () => {
  const page = await openPage();
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (event) => window.seen.push(event), true);
  });
  const keys = ['F1', 'F5', 'F12', 'Tab', 'Backspace', 'Control+Home', 'Control+End',
                'Control+ArrowLeft', 'Control+ArrowRight', 'Alt+f', 'Alt+d', 'PageUp'];
  for (const key of keys) await press(page, key);
  const prevented = await page.evaluate(() => window.seen.filter((event) => !/^(Control|Alt|Shift)$/.test(event.key))
    .map((event) => `${event.key}:${event.defaultPrevented}`));
  assert.deepStrictEqual(prevented, ['F1', 'F5', 'F12', 'Tab', 'Backspace', 'Home', 'End', 'ArrowLeft',
                                     'ArrowRight', 'f', 'd', 'PageUp'].map((key) => `${key}:true`));
  assert.strictEqual(await page.evaluate(() => torvexPage.running), true);
  await page.close();
});

test('Ctrl-C copies the selected text and breaks off only without a selection', async () => {
  const context = await browser.newContext();
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: baseUrl });
  const page = await context.newPage();
  page.errors = [];
  await page.goto(baseUrl + 'index.html');
  await page.waitForFunction(() => window.torvexPage && torvexPage.rows().join('').includes('?'));
  await settle(page);
  await page.evaluate(() => torvexPage.term.select(33, 1, 8));
  await press(page, 'Control+c');
  assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), 'VER. 2.7');
  assert.strictEqual(await page.evaluate(() => torvexPage.running), true);
  assert.doesNotMatch((await screenOf(page)).rows.join(''), /Break/);
  await press(page, 'Control+c');
  assert.match((await screenOf(page)).rows.join(''), /\*Break\*/);
  await context.close();
});

test('Ctrl+T by key and by button shows and hides the key row', async () => {
  const page = await openPage();
  await press(page, 'Control+t');
  const shown = await screenOf(page);
  await page.click('#key-ctrl-t');
  await settle(page);
  const hidden = await screenOf(page);
  assert.notDeepStrictEqual(shown.rows[24], hidden.rows[24]);
  await page.click('#key-ctrl-t');
  await settle(page);
  await sameAsNative(page);
  await page.close();
});

test('Ctrl-C breaks off after the key pause; the last screen stays', async () => {
  const page = await openPage();
  await page.keyboard.type('12');
  await press(page, 'Control+c');
  await press(page, 'x');
  const { web } = await sameAsNative(page);
  assert.strictEqual(web.ended, 'torvex has ended.');
  assert.ok(await page.isVisible('#run-again'));
  await page.close();
});

test('Ctrl-Break from its button breaks off', async () => {
  const page = await openPage();
  await page.keyboard.type('7');
  await page.click('#key-ctrl-break');
  await settle(page);
  await press(page, 'Enter');
  const { web } = await sameAsNative(page);
  assert.strictEqual(web.ended, 'torvex has ended.');
  await page.close();
});

test('a failure report shows its exit status; a fresh run starts over', async () => {
  const page = await openPage();
  await typeLines(page, '1', '1e-10', '1', '', '100');
  await press(page, 'x');
  const { web, native } = await sameAsNative(page);
  assert.match(native.exit, /1/);
  assert.strictEqual(web.ended, 'torvex has ended after a failure report: exit status 1.');

  await page.click('#run-again');
  await page.waitForFunction(() => torvexPage.running && torvexPage.rows().join('').includes('?'));
  await settle(page);
  const again = await screenOf(page);
  const fresh = await nativeScreen([]);
  assert.deepStrictEqual(again.rows, fresh.rows);
  assert.deepStrictEqual(again.cursor, fresh.cursor);
  assert.strictEqual(await page.isVisible('#ended-text'), false);
  await typeLines(page, '7.1');
  assert.match((await screenOf(page)).rows.join('\n'), /7\.1/);
  await page.close();
});

test('a failure inside the page ends the run with what happened', async () => {
  const page = await openPage();
  await page.evaluate(() => { torvexPage.take = () => { throw new Error('planted fault'); }; });
  await page.keyboard.press('1');
  await page.waitForFunction(() => torvexPage.ended !== null);
  const { ended } = await screenOf(page);
  assert.match(ended, /planted fault/);
  assert.ok(await page.isVisible('#run-again'));
  await page.close();
});

test('a paste of 20 MB is taken, and Ctrl-C after it breaks off', async () => {
  const page = await openPage();
  await page.evaluate(() => torvexPage.term.paste('9'.repeat(20 * 1024 * 1024)));
  await settle(page);
  await press(page, 'Control+c');
  await press(page, 'x');
  assert.strictEqual((await screenOf(page)).ended, 'torvex has ended.');
  await page.close();
});

test('the screen is light grey on black, nothing else in its 80x25 cells', async () => {
  const page = await openPage();
  const box = await page.evaluate(() => {
    const r = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const png = decodePng(await page.screenshot({ clip: box }));
  let grey = 0;
  for (let i = 0; i < png.width * png.height; i++) {
    const [r, g, b] = png.pixel(i);
    const x = i % png.width, y = Math.floor(i / png.width);
    assert.ok(Math.max(r, g, b) - Math.min(r, g, b) <= 6 && Math.max(r, g, b) <= 0xb4,
              `pixel (${x}, ${y}) is ${r},${g},${b}: neither black nor light grey`);
    if (r > 0x60) grey += 1;
  }
  assert.ok(grey > 1000, 'the text is there, light grey');
  assert.deepStrictEqual(png.pixel(0).slice(0, 3), [0, 0, 0]);
  await page.close();
});

test('index.html alone, copied anywhere and opened as a file, runs', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'torvex-alone-'));
  fs.copyFileSync(path.join(webDir, 'index.html'), path.join(dir, 'index.html'));
  try {
    const page = await openPage('file://' + path.join(dir, 'index.html') + '#log');
    await typeLines(page, '', '7.1');
    await sameAsNative(page);
    assert.deepStrictEqual(page.consoleErrors, []);
    await page.close();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// A key as a Mac sends it: the browser carries out the editing commands the
// system bound to it (Cmd+V: paste) unless the page cancels the key.
async function macKey(page, { key, code, keyCode, commands }) {
  const cdp = await page.context().newCDPSession(page);
  const meta = 4;
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', modifiers: meta, key, code,
                                             windowsVirtualKeyCode: keyCode, commands });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', modifiers: meta, key, code,
                                             windowsVirtualKeyCode: keyCode });
  await cdp.detach();
}

test('the paste keys paste the clipboard, its line ends as Enter', async () => {
  const pasteKeys = [
    (page) => press(page, 'Control+v'),
    (page) => press(page, 'Shift+Insert'),
    (page) => press(page, 'Control+Shift+v'),
    (page) => macKey(page, { key: 'v', code: 'KeyV', keyCode: 86, commands: ['paste'] }),
  ];
  for (const [index, pasteKey] of pasteKeys.entries()) {
    const page = await openPage(undefined, { permissions: ['clipboard-read', 'clipboard-write'] });
    await page.evaluate(() => navigator.clipboard.writeText('\n7.1\r\n3\n'));
    const before = (await keysOf(page)).length;
    await pasteKey(page);
    await settle(page);
    assert.deepStrictEqual((await keysOf(page)).slice(before), ['0d372e310d330d'], `paste key ${index + 1}`);
    const { web } = await sameAsNative(page);
    assert.match(web.rows.join('\n'), /7\.1/);
    await page.close();
  }
});

test('leaving the page asks first only while a run the user has typed into is under way', async () => {
  const cases = [
    { name: 'clicked on, nothing typed', act: (page) => page.click('#screen'), asks: false },
    { name: 'a key typed', act: (page) => press(page, '7'), asks: true },
    { name: 'a button pressed', act: (page) => page.click('#key-ctrl-t'), asks: true },
    { name: 'typed, then ended', act: (page) => press(page, '7', 'Control+c', 'x'), asks: false },
  ];
  for (const { name, act, asks } of cases) {
    const page = await openPage();
    await act(page);
    await settle(page);
    const dialogs = [];
    page.on('dialog', (dialog) => { dialogs.push(dialog.type()); dialog.accept(); });
    const closed = new Promise((resolve) => page.once('close', resolve));
    await page.close({ runBeforeUnload: true });
    await closed;
    assert.deepStrictEqual(dialogs, asks ? ['beforeunload'] : [], name);
  }
});

async function screenBox(page) {
  return page.evaluate(() => {
    const r = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, right: r.right, bottom: r.bottom,
             viewWidth: document.documentElement.clientWidth, viewHeight: document.documentElement.clientHeight };
  });
}

test('the wheel over the screen scrolls the page; the zoom keys are the browser\'s; the grid re-fits', async () => {
  const page = await openPage(undefined, { viewport: { width: 1024, height: 640 } });
  const before = await keysOf(page);
  const box = await screenBox(page);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, 300);
  await page.waitForFunction(() => window.scrollY > 0);
  await page.mouse.wheel(0, -300);
  await page.waitForFunction(() => window.scrollY === 0);

  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (event) => window.seen.push(event), true);
  });
  await press(page, 'Control+Equal', 'Control+Shift+Equal', 'Control+Minus', 'Control+0');
  const prevented = await page.evaluate(() => window.seen.filter((event) => !/^(Control|Shift)$/.test(event.key))
    .map((event) => `${event.key}:${event.defaultPrevented}`));
  assert.deepStrictEqual(prevented, ['=:false', '+:false', '-:false', '0:false']);
  assert.deepStrictEqual(await keysOf(page), before, 'neither the wheel nor the zoom keys reach torvex');
  await sameAsNative(page);

  // Zooming in makes the page's viewport smaller in CSS pixels: the grid
  // follows it, all of it in view.
  for (const viewport of [{ width: 640, height: 400 }, { width: 1600, height: 1000 }]) {
    await page.setViewportSize(viewport);
    await page.waitForFunction(({ width }) => {
      const r = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
      return r.right <= width && r.width > width * 0.6;
    }, viewport);
    const fitted = await screenBox(page);
    assert.ok(fitted.x >= 0 && fitted.right <= viewport.width && fitted.bottom <= viewport.height,
              `at ${viewport.width}x${viewport.height} the grid is ${JSON.stringify(fitted)}`);
  }
  await page.close();
});

test('the page has an icon of its own: nothing fetched for it, no console error', async () => {
  const asked = server.asked.length;
  const page = await openPage();
  const icon = await page.evaluate(() => document.querySelector('link[rel~="icon"]').href);
  assert.match(icon, /^data:image\/svg\+xml,/);
  await page.waitForTimeout(200);
  assert.deepStrictEqual(server.asked.slice(asked).filter((name) => /favicon/.test(name)), []);
  assert.deepStrictEqual(page.consoleErrors, []);
  await page.close();
});

test('after the end the key buttons are off; Enters held on "Run torvex again" start one run and type nothing', async () => {
  const page = await openPage();
  const disabled = () => page.evaluate(() => ['key-ctrl-t', 'key-ctrl-c', 'key-ctrl-break']
    .map((id) => document.getElementById(id).disabled));
  assert.deepStrictEqual(await disabled(), [false, false, false]);
  await press(page, 'Control+c', 'x');
  assert.deepStrictEqual(await disabled(), [true, true, true]);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'run-again');

  // Held down: the first press starts the run, its repeats follow.
  for (let i = 0; i < 6; i++) await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
  await page.waitForFunction(() => torvexPage.running && torvexPage.rows().join('').includes('?'));
  await settle(page);
  assert.strictEqual(await page.evaluate(() => torvexPage.runs), 2);
  const again = await screenOf(page);
  const fresh = await nativeScreen([]);
  assert.deepStrictEqual(again.rows, fresh.rows);
  assert.deepStrictEqual(again.cursor, fresh.cursor);
  assert.deepStrictEqual(await disabled(), [false, false, false]);
  await typeLines(page, '7.1');
  assert.match((await screenOf(page)).rows.join('\n'), /7\.1/);
  await page.close();
});

// Text as a phone's keyboard or an input method gives it (Chromium's
// DevTools input): `insertText` alone (dictation, a keyboard that sends no
// keys), a keyCode-229 key and then its text (digits and "." from some
// Android keyboards), a composition committed, and a desktop key, which
// xterm.js sends from its keydown while its text goes on into the input
// element: each reaches torvex once.
const textWays = {
  async inserted(cdp, text) { await cdp.send('Input.insertText', { text }); },
  async key229(cdp, text) {
    const key = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
    await cdp.send('Input.insertText', { text });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  },
  async composed(cdp, text) {
    await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    await cdp.send('Input.insertText', { text });
  },
  async desktopKey(cdp, text, page) { await page.keyboard.type(text); },
};

test('text from a phone\'s keyboard or an input method reaches torvex once, and so does a desktop key', async () => {
  // Two answers: the frequency, then the loop's diameter.
  const cases = [
    { name: 'each way once', ways: [['inserted', '7'], ['key229', '.'], ['composed', '1'], ['desktopKey', '4']] },
    { name: 'each way after another, twice, and a composition of two characters',
      ways: [['desktopKey', '1'], ['inserted', '4'], ['inserted', '.'], ['composed', '25'], ['key229', '5'],
             ['key229', '6'], ['desktopKey', '7']] },
  ];
  const page = await openPage(undefined, { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await page.tap('#screen');
  await press(page, 'Enter');
  const cdp = await page.context().newCDPSession(page);
  for (const { name, ways } of cases) {
    const before = (await keysOf(page)).length;
    for (const [way, text] of ways) {
      await textWays[way](cdp, text, page);
      await settle(page);
    }
    const expected = ways.map(([, text]) => text).join('');
    const got = Buffer.from((await keysOf(page)).slice(before).join(''), 'hex').toString();
    assert.strictEqual(got, expected, name);
    await press(page, 'Enter');
    const { web } = await sameAsNative(page);
    assert.ok(web.rows.some((row) => row.includes(expected)), `${name}: ${expected} on the screen`);
  }
  await cdp.detach();
  await page.close();
});

test('a screen reader hears each row as a line of its own, as soon as it is drawn', async () => {
  const page = await openPage();
  const spoken = () => page.evaluate(() => [...document.querySelectorAll('#spoken > div')].map((line) => line.textContent));
  const shownRows = async () => (await screenOf(page)).rows.map((row) => row.trim()).filter((row) => row);
  // The introduction: every row, each its own line, none run together.
  assert.deepStrictEqual(await spoken(), await shownRows());
  assert.strictEqual(await page.evaluate(() => document.querySelector('#screen .live-region').getAttribute('aria-live')), 'off');
  assert.strictEqual(await page.getAttribute('#screen', 'role'), 'region');
  assert.match(await page.textContent('h1'), /torvex/);

  // Typing into a line: the screen reader's own echo says it; nothing new here.
  await press(page, 'Enter');
  const prompt = await spoken();
  await page.keyboard.type('7.1');
  await settle(page);
  assert.deepStrictEqual(await spoken(), prompt, 'the echo of typing');
  // The answers up to the results page: each step is spoken before the next key.
  for (const answer of ['7.1', '3', '1', '', '100']) {
    if (answer !== '7.1') await page.keyboard.type(answer);
    await press(page, 'Enter');
    const lines = await spoken();
    const { rows: all, cursor } = await screenOf(page);
    const rows = all.map((row) => row.trim());
    assert.ok(lines.includes(rows[cursor.row - 1]), `after ${answer || 'Enter'}: the new prompt is spoken at once`);
    for (const line of lines) assert.ok(rows.includes(line), `"${line}" is a row of the screen`);
  }
  // The results page: its rows that were not on the screen before, each alone.
  const rows = await shownRows();
  assert.ok((await spoken()).length >= 5, 'the results are spoken');
  assert.ok((await spoken()).every((line) => rows.includes(line)));
  await page.close();
});

test('at the end the last screen stays in view: "Run torvex again" takes the focus without scrolling', async () => {
  const page = await openPage(undefined, { viewport: { width: 1024, height: 560 } });
  // The button below the bottom of the window, as where rows are taller
  // than the font's size (Firefox).
  await page.addStyleTag({ content: '#run-again { margin-top: 600px; }' });
  const before = await screenBox(page);
  await press(page, 'Control+c', 'x');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'run-again');
  assert.strictEqual(await page.evaluate(() => window.scrollY), 0);
  const after = await screenBox(page);
  assert.deepStrictEqual(after, before);
  assert.ok(after.y >= 0 && after.bottom <= after.viewHeight, `the screen is at ${JSON.stringify(after)}`);
  await page.close();
});

test('the drawing is on the page; loop.gif is only offered, not fetched', async () => {
  const asked = server.asked.length;
  const page = await openPage();
  assert.ok(await page.isVisible('#picture svg'));
  assert.strictEqual(await page.getAttribute('#picture a', 'href'), 'loop.gif');
  // (and the page again for the service worker to keep)
  assert.deepStrictEqual([...new Set(server.asked.slice(asked))]
    .filter((name) => !/^\/(manifest\.webmanifest|icon-\d+\.png|sw\.js)$/.test(name)), ['/index.html']);
  await page.close();
});

test('a browser without DecompressionStream is told why torvex cannot run', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => { delete window.DecompressionStream; });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(baseUrl + 'index.html');
  await page.waitForFunction(() => window.torvexPage && torvexPage.ended !== null);
  assert.match(await page.textContent('#ended-text'), /cannot run in this browser: it lacks DecompressionStream/);
  assert.strictEqual(await page.isVisible('#run-again'), false);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// The program built with emscripten's run-time checks (tools/web --tests
// lays it out in build/web-checked), where a wait reached through a function
// that ASYNCIFY leaves as it is (platform/web/never_wait.json) traps: a pass
// to the results page, a break with its key pause, the end.
const checkedDir = process.env.TORVEX_WEB_CHECKED;
test('with emscripten\'s run-time checks: a pass, a break, the end', { skip: !checkedDir && 'TORVEX_WEB_CHECKED is not set' }, async () => {
  const checked = await serve(path.resolve(checkedDir));
  try {
    const page = await openPage(`http://127.0.0.1:${checked.address().port}/index.html#log`);
    await typeLines(page, '', '7.1', '3', '1', '', '100');
    await sameAsNative(page);
    await press(page, 'Control+c', 'x');
    const { web } = await sameAsNative(page);
    assert.strictEqual(web.ended, 'torvex has ended.');
    await page.close();
  } finally {
    checked.close();
  }
});

// The terminal's box, its rows and whether the buttons are in view.
function layoutOf(page) {
  return page.evaluate(() => {
    const r = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
    const screen = document.getElementById('screen');
    const s = screen.getBoundingClientRect();
    const view = document.documentElement;
    const buttons = [...document.querySelectorAll('#controls button')].filter((b) => !b.hidden)
      .map((b) => b.getBoundingClientRect());
    return { top: r.top, left: r.left, right: r.right, bottom: r.bottom, row: r.height / 25,
             width: view.clientWidth, height: view.clientHeight, ratio: devicePixelRatio,
             box: { top: s.top, left: s.left, right: s.right, bottom: s.bottom },
             pans: screen.scrollWidth > screen.clientWidth, fontSize: torvexPage.term.options.fontSize,
             scrollWidth: view.scrollWidth, zoomedTo: visualViewport.width,
             buttonsInView: buttons.every((b) => b.top >= 0 && b.bottom <= view.clientHeight && b.right <= view.clientWidth),
             buttonsOverGrid: buttons.some((b) => b.left < s.right && b.top < s.bottom && b.right > s.left),
             small: !document.getElementById('small-text').hidden };
  });
}

test('the terminal first: the whole screen in view, its rows as large as the window allows', async () => {
  const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const cases = [
    // Sideways: the whole screen with rows of at least `row` px, the buttons beside it.
    { viewport: { width: 844, height: 390 }, ...phone, row: 14, buttons: true, small: false },
    { viewport: { width: 640, height: 360 }, ...phone, row: 13, buttons: true, small: false },
    { viewport: { width: 915, height: 412 }, ...phone, row: 15, buttons: true, small: false },
    // Upright: the text legible, the screen's box panning sideways; the note says to turn the phone.
    { viewport: { width: 390, height: 844 }, ...phone, row: 14, buttons: true, small: true, pans: true },
    { viewport: { width: 360, height: 640 }, ...phone, row: 14, buttons: true, small: true, pans: true },
    { viewport: { width: 820, height: 1180 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2, row: 18,
      buttons: true, small: false },
    { viewport: { width: 1366, height: 768 }, row: 28, buttons: true, small: false },
    { viewport: { width: 1920, height: 1080 }, row: 40, buttons: true, small: false },
  ];
  for (const { viewport, row, buttons, small, pans = false, ...options } of cases) {
    const name = `${viewport.width}x${viewport.height}`;
    const page = await openPage(undefined, { viewport, ...options });
    const seen = await layoutOf(page);
    assert.strictEqual(seen.width, viewport.width, `${name}: the layout is the device's width`);
    assert.ok(seen.scrollWidth <= seen.width, `${name}: the page is ${seen.scrollWidth} px wide`);
    const box = pans ? seen.box : seen;
    assert.ok(box.top >= 0 && box.left >= 0 && box.right <= seen.width && box.bottom <= seen.height,
              `${name}: the screen is at ${JSON.stringify(seen)}`);
    assert.ok(seen.row >= row, `${name}: rows of ${seen.row} px, fewer than ${row}`);
    if (pans) assert.ok(seen.fontSize >= 12, `${name}: ${seen.fontSize} px of font, panning`);
    assert.strictEqual(seen.pans, pans, `${name}: the screen pans sideways`);
    // Nothing larger would fit: the grid takes nearly all the width or the height.
    if (!pans) {
      assert.ok(seen.bottom - seen.top >= 0.92 * seen.height || seen.right - seen.left >= 0.92 * seen.width,
                `${name}: the grid could be larger: ${JSON.stringify(seen)}`);
    }
    assert.strictEqual(seen.zoomedTo, viewport.width, `${name}: the page is not zoomed out`);
    assert.strictEqual(seen.buttonsInView, buttons, `${name}: the buttons in view`);
    assert.strictEqual(seen.buttonsOverGrid, false, `${name}: no button over the grid`);
    assert.strictEqual(seen.small, small, `${name}: the note on turning the phone`);
    if (options.hasTouch) await page.tap('#screen');
    await typeLines(page, '7.1');
    const { web } = await sameAsNative(page);
    assert.match(web.rows.join('\n'), /7\.1/);
    await page.close();
  }
});

// The browser's zoom gives the page fewer CSS pixels, each of more device
// pixels: a zoom of z at 1366x768 is a window of 1366/z x 768/z at z device
// pixels to the CSS pixel.
test('zooming in never makes the terminal\'s rows smaller on the screen', async () => {
  let before = 0;
  for (const zoom of [1, 1.25, 1.5, 2, 3]) {
    const viewport = { width: Math.round(1366 / zoom), height: Math.round(768 / zoom) };
    const page = await openPage(undefined, { viewport, deviceScaleFactor: zoom });
    const seen = await layoutOf(page);
    // The 25 rows in whole device pixels (xterm.js rounds each size to them).
    const devicePx = Math.round(seen.row * 25 * seen.ratio);
    assert.ok(devicePx >= before - 1, `at ${zoom * 100} %: 25 rows of ${devicePx} device px, ${before} before`);
    assert.ok(seen.top >= 0 && seen.bottom <= seen.height && seen.right <= seen.width, `at ${zoom * 100} %: in view`);
    before = devicePx;
    await page.close();
  }
});

test('nothing moves while the page opens: the terminal\'s box is there from the first paint', async () => {
  // A phone has Web Share: its button is there from the first paint too.
  const phone = { viewport: { width: 412, height: 823 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  for (const { share, ...options } of [{ viewport: { width: 1366, height: 768 } }, { viewport: { width: 1280, height: 960 } },
                                       phone, { ...phone, share: true }]) {
    const context = await browser.newContext(options);
    if (share) await context.addInitScript(() => { navigator.share = async () => {}; });
    await context.addInitScript(() => {
      window.shifts = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shifts.push(entry.value);
      }).observe({ type: 'layout-shift', buffered: true });
    });
    const page = await context.newPage();
    await page.goto(baseUrl + 'index.html');
    await page.waitForFunction(() => window.torvexPage && torvexPage.rows && torvexPage.rows().join('').includes('?'));
    await settle(page);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const shifts = await page.evaluate(() => window.shifts);
    const total = shifts.reduce((a, b) => a + b, 0);
    // (Lighthouse's target is 0.05: here nothing at all moves, up to a rounding)
    assert.ok(total < 0.01, `${options.viewport.width}x${options.viewport.height}${share ? ' with Web Share' : ''}: ` +
              `layout shift ${total} (${shifts})`);
    if (share) assert.ok(await page.isVisible('#share-screen'));
    await context.close();
  }
});

test('Shift+Tab takes the keyboard to the buttons and sends nothing; Esc and the key buttons give it back', async () => {
  const page = await openPage();
  const before = await keysOf(page);
  assert.strictEqual(await focusOf(page), 'terminal');
  assert.strictEqual(await page.evaluate(() => torvexPage.term.textarea.getAttribute('aria-describedby')), 'focus-text');
  assert.match(await page.textContent('#focus-text'), /Shift\+Tab/);
  await press(page, 'Shift+Tab');
  assert.strictEqual(await focusOf(page), 'key-ctrl-t');
  await press(page, 'Tab');
  assert.strictEqual(await focusOf(page), 'key-ctrl-c');
  assert.deepStrictEqual(await keysOf(page), before, 'Shift+Tab and the Tab between buttons reach torvex not');
  await press(page, 'Escape');
  assert.strictEqual(await focusOf(page), 'terminal');
  // The button's key itself: Ctrl+T pressed by the keyboard on its button.
  await press(page, 'Shift+Tab', 'Enter');
  assert.strictEqual(await focusOf(page), 'terminal');
  assert.deepStrictEqual((await keysOf(page)).slice(before.length), ['14']);
  await press(page, 'Control+t', '7');
  await sameAsNative(page);
  // Tab itself stays torvex's key.
  await press(page, 'Tab');
  assert.strictEqual(await focusOf(page), 'terminal');
  assert.deepStrictEqual((await keysOf(page)).slice(-1), ['09']);
  await page.close();
});

test('Ctrl+Enter is a line feed, as the line editor knows it, not an Enter', async () => {
  const page = await openPage();
  await press(page, 'Enter');
  const before = (await keysOf(page)).length;
  await page.keyboard.type('7.1');
  await press(page, 'Control+Enter');
  assert.deepStrictEqual((await keysOf(page)).slice(before), ['37', '2e', '31', '0a']);
  const { web } = await sameAsNative(page);
  assert.match(web.rows.join('\n'), /MHz\. \? 7\.1/, 'still on the frequency\'s line');
  await page.close();
});

test('after the end no cursor box stays on the last screen', async () => {
  const page = await openPage();
  await press(page, 'Control+c', 'x');
  assert.strictEqual(await focusOf(page), 'run-again');
  const cursors = await page.evaluate(() => [...document.querySelectorAll('#screen .xterm-rows .xterm-cursor')]
    .filter((cell) => /xterm-cursor-(outline|block|bar|underline)/.test(cell.className)).length);
  assert.strictEqual(cursors, 0);
  await page.close();
});

test('"Copy screen" copies the 25 rows as text, their trailing blanks dropped', async () => {
  const page = await openPage(undefined, { permissions: ['clipboard-read', 'clipboard-write'] });
  await typeLines(page, '', '7.1', '3', '1', '', '100');
  const { rows } = await screenOf(page);
  await page.click('#copy-screen');
  await page.waitForFunction(() => document.getElementById('copy-screen').classList.contains('done'));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.deepStrictEqual(copied.split('\n'), rows.map((row) => row.trimEnd()));
  assert.match(copied, /run the program again\?$/m);
  assert.strictEqual(await focusOf(page), 'terminal');
  // No Web Share in this browser: no button for it.
  assert.strictEqual(await page.isVisible('#share-screen'), await page.evaluate(() => typeof navigator.share === 'function'));
  await page.close();
});

test('a paste of 5 MB goes in pieces, the page drawing between them; Ctrl-C in the middle breaks off at once', async () => {
  const page = await openPage();
  const seen = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const count = () => { frames += 1; if (!torvexPage.idle()) requestAnimationFrame(count); else resolve({ frames, log: torvexPage.log.length }); };
    torvexPage.term.paste('9'.repeat(5 * 1024 * 1024));
    requestAnimationFrame(count);
  }));
  assert.ok(seen.frames >= 20, `${seen.frames} frames drawn during the paste`);
  assert.ok(seen.log >= 100, `${seen.log} pieces`);
  // Again, broken off before the third piece.
  const broken = await page.evaluate(() => new Promise((resolve) => {
    const before = torvexPage.log.length;
    torvexPage.term.paste('8'.repeat(5 * 1024 * 1024));
    const look = () => {
      if (torvexPage.log.length - before < 2) { setTimeout(look, 0); return; }
      torvexPage.term.input('\x03');
      resolve(torvexPage.log.slice(before));
    };
    look();
  }));
  await settle(page);
  assert.ok(broken.length <= 4 && broken.at(-1) === '03', `the pieces before the break: ${broken.length}`);
  assert.match((await screenOf(page)).rows.join(''), /\*Break\*/);
  await press(page, 'x');
  assert.strictEqual((await screenOf(page)).ended, 'torvex has ended.');
  await page.close();
});

// axe-core's rules, in the page as it is at each step.
async function accessibilityViolations(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('axe-core finds nothing at the start, on the results page and after the end, on a desktop and a phone', async () => {
  for (const options of [{}, { viewport: { width: 412, height: 823 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }]) {
    const page = await openPage(undefined, options);
    assert.deepStrictEqual(await accessibilityViolations(page), [], 'at the start');
    await typeLines(page, '', '7.1', '3', '1', '', '100');
    assert.deepStrictEqual(await accessibilityViolations(page), [], 'on the results page');
    await typeLines(page, 'n');
    assert.ok((await screenOf(page)).ended);
    assert.deepStrictEqual(await accessibilityViolations(page), [], 'after the end');
    await page.close();
  }
});

test('from a server that does not compress, the page is one file of at most 200 KB', async () => {
  const plain = await serve(webDir, { compress: false });
  try {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${plain.address().port}/index.html`);
    await page.waitForFunction(() => window.torvexPage && torvexPage.rows && torvexPage.rows().join('').includes('?'));
    await settle(page);
    const fetched = plain.asked.filter((name) => name !== '/manifest.webmanifest' && !/^\/icon-/.test(name));
    assert.deepStrictEqual(fetched, ['/index.html']);
    assert.ok(plain.sent <= 200 * 1024, `${plain.sent} bytes sent`);
    await context.close();
  } finally {
    plain.close();
  }
});

test('served over HTTP the page is an app: installable, and a reload with the server gone reaches the first prompt', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'torvex-app-'));
  for (const name of fs.readdirSync(webDir)) fs.copyFileSync(path.join(webDir, name), path.join(dir, name));
  let app = await serve(dir);
  const port = app.address().port;
  // A profile of its own: a browser offers no install in a private window.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'torvex-profile-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: findChromium() });
  try {
    const page = context.pages()[0] || await context.newPage();
    page.errors = [];
    const url = `http://127.0.0.1:${port}/index.html#log`;
    await page.goto(url);
    await page.waitForFunction(() => window.torvexPage && torvexPage.rows && torvexPage.rows().join('').includes('?'));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'manifest.webmanifest'), 'utf8'));
    assert.strictEqual(manifest.display, 'standalone');
    assert.strictEqual(manifest.orientation, 'landscape');
    // The server gone: the reload comes from the service worker's copy.
    await new Promise((resolve) => { app.close(resolve); app.closeAllConnections(); });
    app = null;
    await page.reload();
    await page.waitForFunction(() => window.torvexPage && torvexPage.rows && torvexPage.rows().join('').includes('?'));
    await settle(page);
    await typeLines(page, '', '7.1');
    await sameAsNative(page);
  } finally {
    await context.close();
    if (app) app.close();
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('"Full screen" shows the page on the whole screen and back, the keyboard staying with the terminal', async () => {
  const page = await openPage();
  assert.strictEqual(await page.isVisible('#full-screen'), await page.evaluate(() => document.fullscreenEnabled));
  // The button says so once the browser's fullscreenchange has come, which
  // may be after fullscreenElement is set: wait for both.
  const pressed = (value) => page.waitForFunction((v) => (v === 'true') === (document.fullscreenElement !== null) &&
    document.getElementById('full-screen').getAttribute('aria-pressed') === v, value);
  await page.click('#full-screen');
  await pressed('true');
  assert.ok(await page.evaluate(() => document.fullscreenElement === document.documentElement));
  assert.strictEqual(await focusOf(page), 'terminal');
  await page.click('#full-screen');
  await pressed('false');
  await press(page, '7');
  await sameAsNative(page);
  await page.close();
});

test('a phone upright: the screen\'s box pans to keep the cursor in view', async () => {
  const page = await openPage(undefined, { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
                                           deviceScaleFactor: 3 });
  await page.tap('#screen');
  await press(page, 'Enter');
  const inView = () => page.evaluate(() => {
    const screen = document.getElementById('screen');
    const cell = screen.scrollWidth / 80;
    const x = torvexPage.term.buffer.active.cursorX * cell;
    return { scrolled: screen.scrollLeft, shown: x >= screen.scrollLeft && x + cell <= screen.scrollLeft + screen.clientWidth };
  });
  const start = await inView();
  assert.ok(start.shown, `at the prompt: ${JSON.stringify(start)}`);
  await page.keyboard.type('1234567890'.repeat(4));
  await settle(page);
  const far = await inView();
  assert.ok(far.shown && far.scrolled > start.scrolled + 50, `panned to the cursor: ${JSON.stringify(far)}`);
  await press(page, 'Home');
  const back = await inView();
  assert.ok(back.shown && back.scrolled < far.scrolled, `back to the line's start: ${JSON.stringify(back)}`);
  await sameAsNative(page);
  await page.close();
});

test('a paste\'s pieces end at characters\' ends, never inside one\'s UTF-8 bytes', async () => {
  const page = await openPage();
  const before = (await keysOf(page)).length;
  // "a", then two-byte characters: the first piece's 32 KB would end inside one.
  await page.evaluate(() => torvexPage.term.paste('a' + '\u00e9'.repeat(40000)));
  await settle(page);
  const pieces = (await keysOf(page)).slice(before).map((hex) => Buffer.from(hex, 'hex'));
  assert.ok(pieces.length >= 2, `${pieces.length} pieces`);
  for (const [index, bytes] of pieces.entries()) {
    assert.notStrictEqual(bytes[0] & 0xc0, 0x80, `piece ${index + 1} starts inside a character`);
  }
  assert.strictEqual(Buffer.concat(pieces).toString(), 'a' + '\u00e9'.repeat(40000));
  await page.close();
});

test('on a touch screen the page says to tap the screen to type, until it is tapped', async () => {
  const desktop = await openPage();
  assert.strictEqual(await desktop.isVisible('#tap-text'), false, 'no such note without a touch screen');
  await desktop.close();
  const page = await openPage(undefined, { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true,
                                           deviceScaleFactor: 3 });
  // (awaited, not looked at once: a loaded machine may draw the page late)
  await page.waitForSelector('#tap-text', { state: 'visible', timeout: 10000 });
  await page.tap('#screen');
  await page.waitForSelector('#tap-text', { state: 'hidden', timeout: 10000 });
  await typeLines(page, '7.1');
  await sameAsNative(page);
  await page.close();
});
