// A run of the page against the native binary, for any browser driver whose
// page has evaluate(): waiting for the page to settle, its screen and the
// keys its program got, and the native binary's final screen on those keys
// (read by libvterm, torvex_screen_of_keys).
'use strict';
const assert = require('node:assert');
const { execFile } = require('node:child_process');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Until the program waits for a key (or has ended), the terminal shows
// everything and nothing has been written for 50 ms.
async function settle(page) {
  for (let quietSince = null; ;) {
    const state = await page.evaluate(() => ({ idle: torvexPage.idle(), last: torvexPage.lastWriteMs }));
    if (!state.idle) quietSince = null;
    else if (!quietSince || quietSince.last !== state.last) quietSince = { last: state.last, at: Date.now() };
    else if (Date.now() - quietSince.at >= 50) return;
    await sleep(25);
  }
}

async function screenOf(page) {
  return page.evaluate(() => ({ rows: torvexPage.rows(), cursor: torvexPage.cursor(),
                                ended: torvexPage.ended }));
}

// The keys the page's program got (the page opened with #log), without the
// terminal's replies to its queries; a break from the page's button is
// Ctrl-C on a terminal.
async function keysOf(page) {
  const log = await page.evaluate(() => torvexPage.log);
  const reply = /^1b(5b(3f|3e)[0-9a-f]*63|50|5d)/;  // CSI ? / > ... c, DCS, OSC
  return log.filter((event) => !reply.test(event)).map((event) => (event === 'break' ? '03' : event));
}

// The native binary's final screen for the keys (a promise: the native run
// types each key once its program is quiet, which takes its time).
function nativeScreen(screenOfKeys, keys) {
  return new Promise((resolve, reject) => {
    const child = execFile(screenOfKeys, { encoding: 'utf8' }, (error, out) => {
      if (error) { reject(error); return; }
      const lines = out.split('\n');
      const [, row, column] = lines[25].split(' ');
      resolve({ rows: lines.slice(0, 25), cursor: { row: Number(row), column: Number(column) },
                exit: lines[26] });
    });
    child.stdin.end(keys.join('\n') + '\n');
  });
}

// The page's screen now against the native binary's on the same keys: the
// page's is taken at once, the comparison comes when the native run is done
// ({ compared }, a promise of both screens), while the page goes on.
async function screenAgainstNative(page, screenOfKeys) {
  const web = await screenOf(page);
  const keys = await keysOf(page);
  const compared = nativeScreen(screenOfKeys, keys).then((native) => {
    for (let r = 0; r < 25; r++) {
      assert.strictEqual(web.rows[r], native.rows[r], `row ${r + 1} differs`);
    }
    assert.deepStrictEqual(web.cursor, native.cursor, 'cursor differs');
    return { web, native };
  });
  compared.catch(() => {});  // reported where it is awaited
  return { compared };
}

// Keys as "Control+Shift+F2" (the modifiers held around the last one), each
// once the page has settled after the one before; both drivers' keyboards
// take the same names.
async function press(page, ...keys) {
  for (const key of keys) {
    const parts = key.split('+');
    const last = parts.pop() || '+';
    for (const modifier of parts) await page.keyboard.down(modifier);
    await page.keyboard.press(last);
    for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
    await settle(page);
  }
}

// Lines typed, each with its Enter.
async function typeLines(page, ...lines) {
  for (const line of lines) {
    if (line) await page.keyboard.type(line);
    await press(page, 'Enter');
  }
}

// Where the focus is: the terminal (its input element), or an element's id.
function focusOf(page) {
  return page.evaluate(() => (document.activeElement === torvexPage.term.textarea ? 'terminal'
                                                                                 : document.activeElement.id));
}

module.exports = { sleep, settle, screenOf, keysOf, nativeScreen, screenAgainstNative, press, typeLines, focusOf };
