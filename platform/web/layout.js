// The page's layout, run before its first paint (tools/web puts this script
// inside index.html right after the terminal's box) and again by page.js
// whenever the window changes: the terminal's 80x25 cells as large as the
// window allows, whatever else the page holds, so that zooming in (a smaller
// window in CSS pixels, more device pixels to each) never makes its rows
// smaller on the screen; the buttons beside it where the width left over
// takes them, below it otherwise. The box is reserved at once, so nothing
// moves when the terminal arrives.
"use strict";
(function () {
  const font = '"DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace';
  // CSS px: the narrowest column the buttons take, and the narrowest they
  // take with their long labels.
  const sideAtLeast = 46, longLabelsAtLeast = 120;
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px';
  probe.style.fontFamily = font;
  probe.textContent = 'W'.repeat(80);
  let cell = null;  // a cell's width and height per CSS px of font size

  function measure() {
    document.body.appendChild(probe);
    const box = probe.getBoundingClientRect();
    probe.remove();
    cell = { width: box.width / 80 / 100, height: box.height / 100 };
  }

  // The terminal's box at `fontSize` (term: the box it really has).
  function gridOf(term, fontSize, ratio) {
    if (term) {
      const box = term.element.querySelector('.xterm-screen').getBoundingClientRect();
      return { width: box.width, height: box.height };
    }
    return { width: 80 * cell.width * fontSize, height: 25 * Math.ceil(cell.height * fontSize * ratio) / ratio };
  }

  function layout(term) {
    if (!cell) measure();
    const view = document.documentElement;
    const width = view.clientWidth, height = view.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    // The margin is a share of the window, not a size in CSS px: it does not
    // grow with the zoom.
    const margin = Math.floor(Math.min(width, height) * 0.01);
    const room = { width: width - 2 * margin, height: height - 2 * margin };
    const fits = Math.min(room.width / (80 * cell.width), room.height / (25 * cell.height));
    // Whole device pixels of font size: the same on the screen at any zoom.
    let devicePx = Math.max(6, Math.floor(fits * ratio));
    const screen = document.getElementById('screen');
    let grid;
    for (;;) {
      if (term) term.options.fontSize = devicePx / ratio;
      grid = gridOf(term, devicePx / ratio, ratio);
      if ((grid.width <= room.width + 0.01 && grid.height <= room.height + 0.01) || devicePx <= 6) break;
      devicePx -= 1;
    }
    screen.style.width = grid.width + 'px';
    screen.style.height = grid.height + 'px';
    const stage = document.getElementById('stage');
    stage.style.padding = margin + 'px';
    const side = width - 2 * margin - grid.width - margin;
    const beside = side >= sideAtLeast;
    stage.className = (beside ? 'beside' : 'below') + (beside && side < longLabelsAtLeast ? ' narrow' : '');
    const controls = document.getElementById('controls');
    controls.style.width = beside ? Math.min(side, 200) + 'px' : '';
    controls.style.marginLeft = beside ? margin + 'px' : '';
    // Upright and narrow (a phone): the text is small, and turning helps
    // (the note comes after the terminal: there is none yet at the first
    // paint).
    const note = document.getElementById('small-text');
    if (note) note.hidden = !(height > width && devicePx / ratio < 10);
    return { fontSize: devicePx / ratio, row: grid.height / 25 };
  }
  window.torvexLayout = layout;
  layout(null);

  // Served over HTTP(S), the page is an app: its manifest (opened from a
  // file it has none, which the browser would only complain of).
  if (/^https?:$/.test(location.protocol)) {
    const link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.appendChild(link);
  }
})();
