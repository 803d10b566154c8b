// The page's script: the terminal (xterm.js), the keys and text it takes,
// and the runs of torvex in it. tools/web packs it inside index.html, after
// xterm.js and the program's loader; unpack.js runs them.
//
// Before it come three globals:
// - createTorvex, emscripten's loader of the program (MODULARIZE): each call
//   makes a fresh instance; the page hands it `torvexPage` (below) as
//   Module.torvexPage, which platform/web/page_bridge.cpp calls.
// - torvexWasm, from unpack.js: the program's wasm, unpacked. The page
//   compiles it itself (instantiateWasm below): nothing is fetched, so the
//   page works opened as a file too.
// - torvexLayout, from layout.js: fits the terminal and the buttons to the
//   window.
"use strict";
(function () {
  // The terminal: 80x25 always, light grey on black as the PC screen shows
  // text, the DOM renderer with screen-reader mode so the text can be read.
  const pc = {
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };
  const font = '"DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace';
  const term = new Terminal({
    cols: 80, rows: 25, scrollback: 0, screenReaderMode: true, fontFamily: font, fontSize: 16,
    lineHeight: 1, letterSpacing: 0, cursorStyle: 'underline', cursorBlink: true,
    theme: Object.assign({ background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
                           cursorAccent: '#000000', selectionBackground: '#aaaaaa80' }, pc),
    drawBoldTextInBrightColors: true, minimumContrastRatio: 1, allowTransparency: false,
  });
  const screen = document.getElementById('screen');
  term.open(screen);
  // The page announces what is drawn itself (#spoken, below): xterm.js's
  // own announcements run rows together and come late.
  for (const region of screen.querySelectorAll('[aria-live]')) region.setAttribute('aria-live', 'off');

  // The font as large as the window allows for 80x25 cells (layout.js).
  const fit = () => torvexLayout(term);
  fit();
  window.addEventListener('resize', fit);

  // What the terminal sends (keys, pastes, replies to queries), one event
  // each, waiting for the program to take it. A break from the page is an
  // event of its own.
  const BREAK = {};
  const events = [];
  const waiters = new Set();
  const encoder = new TextEncoder();
  const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  function arrive(event) {
    if (page.log) page.log.push(event === BREAK ? 'break' : hex(event.bytes));
    events.push(event);
    for (const wake of [...waiters]) wake();
  }
  // A long text (a paste) goes in pieces, the next one only once the
  // program has taken the last and the browser has drawn a frame: the page
  // draws and takes keys meanwhile. A break (Ctrl-C typed, or the break
  // key or button) drops what is left of it and comes at once.
  const piece = 32 * 1024;
  let pasting = [];
  function feed() {
    if (!pasting.length) return;
    if (events.length) { setTimeout(feed, 0); return; }
    arrive(pasting.shift());
    // The next piece after the next frame.
    if (pasting.length) requestAnimationFrame(() => setTimeout(feed, 0));
  }
  function send(data) {
    if (!data.length) return;
    const bytes = encoder.encode(data);
    if (data === '\x03') pasting = [];
    if (!pasting.length && bytes.length <= piece) { arrive({ bytes, offset: 0 }); return; }
    const start = !pasting.length;
    // Each piece ends at a character's end (never inside a character's UTF-8 bytes).
    for (let at = 0, end; at < bytes.length; at = end) {
      end = Math.min(at + piece, bytes.length);
      while (end < bytes.length && end > at + 1 && (bytes[end] & 0xc0) === 0x80) end -= 1;
      pasting.push({ bytes: bytes.subarray(at, end), offset: 0 });
    }
    if (start) feed();
  }
  function breakOff() {
    pasting = [];
    arrive(BREAK);
  }
  term.onData(send);

  let writing = 0;   // writes the terminal has not shown yet
  let keyWaits = 0;  // 1 while the program waits for a key with no time limit
  // Keys reach a run only from its first prompt on: until then (the program
  // loading) they are dropped, and so are the repeats of a key held down since
  // then (Enter held on "Run torvex again").
  let prompted = false;
  const held = new Set();       // the keys down now
  let heldEarly = new Set();    // those of them pressed before this run's first prompt
  document.addEventListener('keydown', (event) => {
    held.add(event.code);
    if (!prompted) heldEarly.add(event.code);
  }, true);
  document.addEventListener('keyup', (event) => { held.delete(event.code); heldEarly.delete(event.code); }, true);
  // A key released in another window sends no keyup here.
  window.addEventListener('blur', () => { held.clear(); heldEarly.clear(); });
  // Whether the user gave this run anything (a key, a paste, a button): then
  // leaving the page asks first.
  let typed = false;

  // For screen readers: each row the terminal draws, as a line of its own in
  // the live region #spoken, as soon as the terminal has it. A row is
  // spoken when its text is new on the screen (rows moved up by a scroll are
  // not); the echo of the keys typed into a line is left to the screen
  // reader's own echo of typing, so the row of the cursor is spoken only
  // after an Enter, a break, or output of the program's own.
  const spoken = document.getElementById('spoken');
  let shown = [];    // the rows as last spoken of
  let heard = '';    // what the user typed since then (keys, pastes, buttons)
  function speak() {
    const rows = page.rows().map((row) => row.trimEnd());
    const before = new Map();
    for (const row of shown) before.set(row, (before.get(row) || 0) + 1);
    const echoOnly = heard !== '' && !/[\r\x03]/.test(heard);
    const cursorRow = term.buffer.active.cursorY;
    const lines = [];
    rows.forEach((row, r) => {
      const left = before.get(row) || 0;
      if (left) before.set(row, left - 1);
      else if (row.trim() && !(echoOnly && r === cursorRow)) lines.push(row.trim());
    });
    shown = rows;
    heard = '';
    if (!lines.length) return;
    spoken.replaceChildren(...lines.map((line) => {
      const element = document.createElement('div');
      element.textContent = line;
      return element;
    }));
  }

  // Where the screen's box pans sideways (a phone upright), the cursor
  // stays in view as the program moves it.
  function followCursor() {
    if (screen.scrollWidth <= screen.clientWidth) return;
    const cell = screen.scrollWidth / 80;
    const x = term.buffer.active.cursorX * cell;
    if (x < screen.scrollLeft || x + cell > screen.scrollLeft + screen.clientWidth) {
      screen.scrollLeft = Math.max(0, x + cell - screen.clientWidth / 2);
    }
  }

  const page = {
    term,
    write(bytes) {
      writing += 1;
      page.lastWriteMs = performance.now();
      term.write(bytes, () => {
        writing -= 1;
        if (writing === 0) {
          speak();
          followCursor();
        }
      });
    },
    // Copies the oldest input event's bytes into `into` (as many as fit):
    // null when there is none, 'break' for a break, otherwise the count
    // copied and whether that took the event whole.
    take(into) {
      const event = events[0];
      if (!event) return null;
      if (event === BREAK) { events.shift(); return 'break'; }
      const count = Math.min(into.length, event.bytes.length - event.offset);
      into.set(event.bytes.subarray(event.offset, event.offset + count));
      event.offset += count;
      const whole = event.offset === event.bytes.length;
      if (whole) events.shift();
      return { count, whole };
    },
    discard() { events.length = 0; pasting = []; },
    // Until the next event arrives or timeoutMs pass (null: no limit).
    waitInput(timeoutMs) {
      return new Promise((resolve) => {
        let timer = null;
        const wake = () => {
          clearTimeout(timer);
          waiters.delete(wake);
          if (timeoutMs === null) keyWaits -= 1;
          resolve();
        };
        if (timeoutMs !== null) timer = setTimeout(wake, timeoutMs);
        else { keyWaits += 1; prompted = true; becomeApp(); }
        waiters.add(wake);
      });
    },
    // For the tests: the 25 rows as the terminal shows them, and its cursor.
    rows() {
      const buffer = term.buffer.active;
      const rows = [];
      for (let r = 0; r < 25; r++) rows.push(buffer.getLine(buffer.viewportY + r).translateToString(false, 0, 80));
      return rows;
    },
    cursor() { return { row: term.buffer.active.cursorY + 1, column: term.buffer.active.cursorX + 1 }; },
    // The terminal shows all it was given, and the program waits for a key
    // with none waiting for it, or has ended.
    idle() { return writing === 0 && (!page.running || (events.length === 0 && !pasting.length && keyWaits > 0)); },
    // The 25 rows as text, their trailing blanks dropped.
    text() { return page.rows().map((row) => row.trimEnd()).join('\n'); },
    lastWriteMs: 0,
    // With #log in the address: every input event, its bytes in hex.
    log: location.hash === '#log' ? [] : null,
    running: false,
    runs: 0,
    ended: null,
  };
  window.torvexPage = page;

  // Keys: the ones torvex uses never do what the browser would do with them;
  // Ctrl-C copies when text is selected and breaks otherwise; Ctrl-Break is a
  // break. The terminal's paste keys (Ctrl+V, Shift+Insert, Ctrl+Shift+V, Cmd+V)
  // and the browser's zoom keys (Ctrl with =, +, - or 0) are left to the
  // browser: its paste event reaches the terminal, which sends the text with
  // its line ends as Enter. (A normal tab never gets Ctrl+T, Ctrl+W or Ctrl+N:
  // the buttons and the text below the screen.) A key of an input method
  // (keyCode 229, or one pressed while composing) is the input method's:
  // its text comes as input events (below).
  const pasteKey = (event) => !event.altKey &&
    (((event.ctrlKey || event.metaKey) && (event.key === 'v' || event.key === 'V')) ||
     (event.shiftKey && !event.ctrlKey && !event.metaKey && event.key === 'Insert'));
  const zoomKey = (event) => (event.ctrlKey || event.metaKey) && !event.altKey && /^[-=+0]$/.test(event.key);
  term.attachCustomKeyEventHandler((event) => {
    if (!prompted || (event.repeat && heldEarly.has(event.code))) {
      event.preventDefault();
      return false;
    }
    if (event.isComposing || event.keyCode === 229) return false;
    if (event.type !== 'keydown') return true;
    if (!/^(Control|Shift|Alt|Meta)$/.test(event.key)) typed = true;
    if (pasteKey(event) || zoomKey(event)) return false;
    if (event.ctrlKey && !event.altKey && (event.key === 'c' || event.key === 'C') && term.hasSelection()) {
      const text = term.getSelection();
      if (navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {});
      term.clearSelection();
      event.preventDefault();
      return false;
    }
    if (event.ctrlKey && (event.key === 'Cancel' || event.code === 'Pause')) {
      heard += '\x03';
      breakOff();
      event.preventDefault();
      return false;
    }
    // Shift+Tab only rings the bell in torvex: here it takes the focus out
    // of the terminal, to the buttons (Tab stays torvex's own key).
    if (event.key === 'Tab' && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      const first = [...controls.querySelectorAll('button')].find((button) => !button.hidden && !button.disabled);
      if (first) first.focus();
      return false;
    }
    // Ctrl+Enter is a PC keyboard's line feed (Ctrl+J), not Enter.
    if (event.key === 'Enter' && event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      heard += '\n';
      send('\n');
      return false;
    }
    const named = /^(F([1-9]|1[0-2])|Tab|Backspace|Home|End|PageUp|PageDown|Insert|Delete|Arrow(Left|Right|Up|Down)|Escape)$/;
    if (named.test(event.key) || (event.altKey && event.key.length === 1) ||
        (event.ctrlKey && event.key.length === 1)) {
      event.preventDefault();
    }
    return true;
  });

  // Text that comes as input events: a phone's keyboard (often a keyCode-229
  // key, then the text), an input method's composition, dictation. xterm.js
  // in screen-reader mode drops plain text input events, and its handling
  // of compositions reads the text later from its input element, which can
  // lose or repeat it; so the page takes all of them itself, each text once.
  // A key xterm.js has sent already (a desktop key: its keydown, or its
  // keypress) goes on into the input element too, for screen readers: its
  // input event is not sent again.
  const input = term.textarea;
  input.setAttribute('aria-describedby', 'focus-text');
  let keySent = false;  // the key now down was sent by xterm.js
  term.onKey(({ key }) => { keySent = true; heard += key; });
  screen.addEventListener('keydown', () => { keySent = false; }, true);
  screen.addEventListener('keyup', () => { keySent = false; }, true);
  function sendTyped(text) {
    if (!prompted || !text) return;
    typed = true;
    heard += text;
    send(text);
  }
  screen.addEventListener('input', (event) => {
    if (event.target !== input || event.isComposing) return;
    if (keySent) { keySent = false; return; }
    if (event.inputType === 'insertText') sendTyped(event.data);
    else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') sendTyped('\r');
    else if (event.inputType === 'deleteContentBackward') sendTyped('\x7f');
  }, true);
  // Capture: xterm.js, on the input element, never sees a composition.
  for (const type of ['compositionstart', 'compositionupdate', 'compositionend']) {
    screen.addEventListener(type, (event) => {
      if (event.target !== input) return;
      event.stopPropagation();
      if (type === 'compositionend') sendTyped(event.data);
    }, true);
  }

  // A paste before the first prompt is dropped like a key (capture: before
  // the terminal takes it).
  screen.addEventListener('paste', (event) => {
    if (prompted) {
      typed = true;
      heard += (event.clipboardData ? event.clipboardData.getData('text') : '').replace(/\n/g, '\r');
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  }, true);
  const keyButtons = ['key-ctrl-t', 'key-ctrl-c', 'key-ctrl-break'].map((id) => document.getElementById(id));
  const keyButton = (button, key, press) => button.addEventListener('click', () => {
    typed = true;
    heard += key;
    press();
    term.focus();
    // (a tap on a key button brings the keyboard up too)
    document.getElementById('tap-text').classList.add('off');
  });
  keyButton(keyButtons[0], '\x14', () => send('\x14'));
  keyButton(keyButtons[1], '\x03', () => send('\x03'));
  keyButton(keyButtons[2], '\x03', breakOff);

  // On a touch screen the keyboard comes up when the terminal is tapped:
  // the page says so until it is, and again once it has lost the focus.
  const tapText = document.getElementById('tap-text');
  screen.addEventListener('pointerdown', () => tapText.classList.add('off'));
  input.addEventListener('blur', () => { if (page.running) tapText.classList.remove('off'); });

  // Esc on a button gives the keyboard back to the terminal.
  const controls = document.getElementById('controls');
  controls.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && page.running) {
      event.preventDefault();
      term.focus();
    }
  });

  // The screen as text: copied, or shared where the browser can.
  const copyButton = document.getElementById('copy-screen');
  copyButton.addEventListener('click', () => {
    const text = page.text();
    const done = () => {
      copyButton.classList.add('done');
      setTimeout(() => copyButton.classList.remove('done'), 1500);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, () => {});
    if (page.running) term.focus();
  });
  const shareButton = document.getElementById('share-screen');
  if (!shareButton.hidden) {
    shareButton.addEventListener('click', () => {
      navigator.share({ title: 'torvex', text: page.text() }).catch(() => {});
    });
  }
  // The whole screen, where the browser has the Fullscreen API.
  const fullButton = document.getElementById('full-screen');
  if (!fullButton.hidden) {
    fullButton.addEventListener('click', () => {
      const done = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
      Promise.resolve(done).catch(() => {}).then(() => { if (page.running) term.focus(); });
    });
    document.addEventListener('fullscreenchange', () => {
      fullButton.setAttribute('aria-pressed', String(Boolean(document.fullscreenElement)));
    });
  }
  // Served over HTTP(S), the page is kept for a reload offline and can be
  // installed (its service worker, once the first prompt is shown: the
  // start pays nothing for it).
  let app = false;
  function becomeApp() {
    if (app || !/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
    app = true;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // The wheel scrolls the page: the terminal (no scrollback) would turn it
  // into cursor keys, so it never sees it.
  screen.addEventListener('wheel', (event) => event.stopPropagation(), true);

  // Leaving the page in the middle of a run the user has typed into asks first.
  window.addEventListener('beforeunload', (event) => {
    if (!page.running || !typed) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The ending: the last screen stays, all of it where it was (the button
  // takes the focus without scrolling); below it what happened and a fresh
  // run on request (a new instance of the program: nothing carried over).
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const runAgain = document.getElementById('run-again');
  function end(text) {
    if (!page.running) return;
    page.running = false;
    page.ended = text;
    endedText.textContent = text;
    ended.hidden = false;
    runAgain.hidden = false;
    for (const button of keyButtons) button.disabled = true;
    tapText.classList.add('off');
    // No cursor box left on the last screen.
    term.options.cursorInactiveStyle = 'none';
    term.blur();
    runAgain.focus({ preventScroll: true });
  }
  function endedBy(what) {
    end('torvex has ended: it failed inside the page (' + String(what && what.message || what) + ').');
  }
  window.addEventListener('error', (event) => endedBy(event.error || event.message));
  window.addEventListener('unhandledrejection', (event) => endedBy(event.reason));

  // Compiled once, a fresh instance each run.
  let compiled = null;
  function compile() {
    if (!compiled) compiled = WebAssembly.compile(torvexWasm);
    return compiled;
  }
  function instantiate(imports, done) {
    compile().then((module) => WebAssembly.instantiate(module, imports)
      .then((instance) => done(instance, module))).catch(endedBy);
    return {};
  }

  async function run() {
    ended.hidden = true;
    runAgain.hidden = true;
    events.length = 0;
    pasting = [];
    term.options.cursorInactiveStyle = 'outline';
    term.reset();
    shown = [];
    heard = '';
    page.running = true;
    prompted = false;
    heldEarly = new Set(held);
    typed = false;
    for (const button of keyButtons) button.disabled = false;
    page.ended = null;
    page.runs += 1;
    term.focus();
    try {
      const program = await createTorvex({ torvexPage: page, onAbort: endedBy, printErr: () => {},
                                           instantiateWasm: instantiate });
      const status = await program.ccall('torvex_run', 'number', [], [], { async: true });
      end(status === 0 ? 'torvex has ended.'
                       : 'torvex has ended after a failure report: exit status ' + status + '.');
    } catch (error) {
      endedBy(error);
    }
  }
  runAgain.addEventListener('click', run);
  // The first run in a task of its own, after the terminal's.
  setTimeout(run, 0);
})();
