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
  // CSS px: the smallest font a phone shows upright, where 80 columns of it
  // are wider than the screen: the terminal's box then pans sideways.
  const legible = 12;
  const touch = window.matchMedia && matchMedia('(pointer: coarse)').matches;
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

  // The terminal's box at `devicePx` of font size (term: the box it really
  // has). Its rows are a whole number of device pixels that depends on the
  // font size alone: xterm.js rounds the font's height to device pixels one
  // way or the other at each zoom, so the rows are stretched to the height
  // rounded up (with the line height), and zooming in cannot lose a pixel.
  function gridOf(term, devicePx, ratio) {
    const row = Math.ceil(cell.height * devicePx - 0.01);
    if (!term) return { width: 80 * cell.width * devicePx / ratio, height: 25 * row / ratio };
    const box = () => term.element.querySelector('.xterm-screen').getBoundingClientRect();
    term.options.lineHeight = 1;
    term.options.fontSize = devicePx / ratio;
    const natural = box().height / 25 * ratio;
    if (natural < row - 0.01) term.options.lineHeight = (row + 0.25) / natural;
    const { width, height } = box();
    return { width, height };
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
    // (each row up to a device pixel taller than the font)
    const fits = Math.min(room.width / (80 * cell.width), (room.height - 25 / ratio) / (25 * cell.height));
    // Whole device pixels of font size: the same on the screen at any zoom.
    let devicePx = Math.max(6, Math.floor(fits * ratio));
    const pans = touch && height > width && devicePx < legible * ratio;
    if (pans) devicePx = Math.ceil(legible * ratio);
    const screen = document.getElementById('screen');
    let grid;
    for (;;) {
      grid = gridOf(term, devicePx, ratio);
      if ((pans || grid.width <= room.width + 0.01) && grid.height <= room.height + 0.01) break;
      if (devicePx <= 6) break;
      devicePx -= 1;
    }
    screen.style.width = Math.min(grid.width, room.width) + 'px';
    screen.style.height = grid.height + 'px';
    screen.style.overflowX = pans ? 'auto' : 'hidden';
    const stage = document.getElementById('stage');
    stage.style.padding = margin + 'px';
    const side = width - 2 * margin - grid.width - margin;
    const beside = side >= sideAtLeast;
    stage.className = (beside ? 'beside' : 'below') + (beside && side < longLabelsAtLeast ? ' narrow' : '') +
                      (pans ? ' pans' : '');
    // Beside it, the terminal and the buttons take the whole window: what
    // follows them starts below its bottom edge.
    stage.style.minHeight = beside ? height + 'px' : '';
    const controls = document.getElementById('controls');
    controls.style.width = beside ? Math.min(side, 200) + 'px' : '';
    controls.style.marginLeft = beside ? margin + 'px' : '';
    // Upright and narrow (a phone): the text is small or pans, and turning helps.
    document.getElementById('small-text').hidden = !(height > width && (pans || devicePx / ratio < 10));
  }
  window.torvexLayout = layout;
  // The buttons that this browser can back are there from the first paint
  // (page.js gives them their work).
  document.getElementById('share-screen').hidden = typeof navigator.share !== 'function';
  document.getElementById('full-screen').hidden = !document.fullscreenEnabled;
  if (!touch) document.getElementById('tap-text').className = 'never';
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
