// The page's side of the browser console, run before the module's loader:
// it fetches the archives into the module's disk, draws the frames the
// module renders, turns keys and the touch row into the key table's names,
// sounds tones through Web Audio, keeps the screen's text for screen
// readers and sends a saved application to the page's server, or offers it
// as a download. Nothing here runs on a timer: every wait is one the
// program asked for.
'use strict';

(function () {
  // The VGA's dots: 720 x 400, or 640 x 400 in 8-dot characters.
  const WIDTH = 720, HEIGHT = 400;
  // The archives the magazine reads from beside itself.
  const ARCHIVES = ['ANSI.1', 'ANSI.2', 'ARTICLES.1', 'ARTICLES.2', 'ARTICLES.3', 'ARTICLES.4'];
  const READER_FOLDER = '/reader';
  // The browser's key names -> the key table's (platform/key_codes.h).
  const NAMED = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Bksp', Tab: 'Tab',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
    F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8',
    F9: 'F9', F10: 'F10', F11: 'F11', F12: 'F12',
  };
  const TONE_LEVEL = 0.12;

  // The page names the loader with the build's version (?v=), and every
  // file of the build is asked for with it, so that a host may let browsers
  // keep them for good: a new build is new names.
  const version = new URL(document.currentScript.src).search;
  const params = new URLSearchParams(location.search);
  // ?pixels=square: the dots at whole-number scales only, as SKW_WINDOW=720x400.
  const square = params.get('pixels') === 'square';

  const screen = document.getElementById('screen');
  const screenText = document.getElementById('screen-text');
  const status = document.getElementById('status');
  const vga = document.createElement('canvas');
  vga.width = WIDTH;
  vga.height = HEIGHT;
  const vgaContext = vga.getContext('2d');
  const sharp = document.createElement('canvas');
  let frames = 0;
  let ended = false;

  // The archives start loading with the page, beside the module itself.
  const archives = ARCHIVES.map((name) =>
    fetch(name + version).then((response) => {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }));

  function say(text) { status.textContent = text; }

  // The dots onto the page (the same 4:3 at either width): 4:3 by default, the dots first scaled
  // up by whole numbers (sharp), then to the picture's size by a smooth
  // filter; with square pixels, by whole numbers alone.
  function paint() {
    const box = screen.parentElement.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const room = { w: Math.max(1, Math.floor(box.width * ratio)), h: Math.max(1, Math.floor(box.height * ratio)) };
    let w, h;
    if (square) {
      const k = Math.max(1, Math.min(Math.floor(room.w / vga.width), Math.floor(room.h / HEIGHT)));
      w = vga.width * k;
      h = HEIGHT * k;
    } else {
      w = Math.min(room.w, Math.floor(room.h * 4 / 3));
      h = Math.floor(w * 3 / 4);
    }
    if (screen.width !== w || screen.height !== h) {
      screen.width = w;
      screen.height = h;
    }
    screen.style.width = w / ratio + 'px';
    screen.style.height = h / ratio + 'px';
    const context = screen.getContext('2d');
    if (square) {
      context.imageSmoothingEnabled = false;
      context.drawImage(vga, 0, 0, w, h);
      return;
    }
    const sw = vga.width * Math.max(1, Math.ceil(w / vga.width)), sh = HEIGHT * Math.max(1, Math.ceil(h / HEIGHT));
    if (sharp.width !== sw || sharp.height !== sh) {
      sharp.width = sw;
      sharp.height = sh;
    }
    const sharpContext = sharp.getContext('2d');
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(vga, 0, 0, sw, sh);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(sharp, 0, 0, w, h);
  }

  // --- Waits: one timer or one key at a time, as the program asks. ---
  let wake = null;
  function sleep(ms, onKey) {
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        wake = null;
        resolve();
      };
      if (ms >= 0) timer = setTimeout(done, ms);
      if (onKey) wake = done;
    });
  }

  // --- Keys ---
  let audio = null;
  let toneEnd = 0;
  // Browsers let a page sound only after the reader's first key or click.
  function startAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    if (audio.state === 'suspended') audio.resume();
  }
  function tone(hertz, ms) {
    if (!audio || hertz <= 0 || ms <= 0) return;
    const start = Math.max(audio.currentTime, toneEnd);
    toneEnd = start + ms / 1000;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hertz;
    gain.gain.value = TONE_LEVEL;
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(toneEnd);
  }

  function typed() {
    if (wake) wake();
  }
  // The module's key functions are called directly, with the string on the
  // stack: the program is suspended in a wait, and ccall would make the call
  // a part of the program's own resumption.
  function withString(text, call) {
    const top = stackSave();
    const length = lengthBytesUTF8(text) + 1;
    const at = stackAlloc(length);
    stringToUTF8(text, at, length);
    try {
      call(at);
    } finally {
      stackRestore(top);
    }
  }
  function keyNamed(name) {
    if (ended || !Module.calledRun) return;
    withString(name, Module._skw_key_named);
    typed();
  }
  function keyText(text) {
    if (ended || !Module.calledRun) return;
    withString(text, Module._skw_key_text);
    typed();
  }

  function toggleFullScreen() {
    const stage = document.getElementById('stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  document.addEventListener('keydown', (event) => {
    startAudio();
    if (event.altKey && event.key === 'Enter') {
      toggleFullScreen();
      event.preventDefault();
      return;
    }
    // The browser's own shortcuts stay the browser's: copying the text copy,
    // reloading, its menus.
    if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) return;
    if (Object.prototype.hasOwnProperty.call(NAMED, event.key)) {
      keyNamed(NAMED[event.key]);
      event.preventDefault();
    } else if ([...event.key].length === 1) {
      keyText(event.key);
      event.preventDefault();
    }
  });
  document.addEventListener('pointerdown', startAudio);
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('click', () => {
      startAudio();
      keyNamed(button.dataset.key);
      // The keyboard's Enter stays the program's, not this button's.
      button.blur();
    });
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
  document.getElementById('again').addEventListener('click', () => location.reload());
  window.addEventListener('resize', () => { if (frames > 0) paint(); });
  document.addEventListener('fullscreenchange', () => { if (frames > 0) paint(); });

  // --- Files: a saved application goes to the server that serves the page
  // when it takes them (it marks the page so), else becomes a download;
  // either way named as the program named it, holding the bytes it wrote. ---
  const applicationsMark = document.querySelector('meta[name="skarnweave-applications"]');
  function offerDownload(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  // The server's answer is a sentence for the reader. One it could not
  // keep, or that never reached it, is offered as a download too, so that
  // nothing the reader answered is lost.
  function send(name, bytes) {
    const where = applicationsMark.content + '?name=' + encodeURIComponent(name);
    fetch(where, { method: 'POST', body: bytes, headers: { 'Content-Type': 'application/octet-stream' } })
      .then((response) => response.text().then((text) => {
        const answer = text.trim() || response.status + ' ' + response.statusText;
        if (response.status >= 500) {
          offerDownload(name, bytes);
          say(answer + ' ' + name + ' is offered as a download.');
        } else say(answer);
      }))
      .catch((error) => {
        offerDownload(name, bytes);
        say(name + ' could not be sent (' + error.message + '); it is offered as a download.');
      });
  }
  function savedAs(path) {
    const name = path.slice(path.lastIndexOf('/') + 1);
    const bytes = FS.readFile(path);
    if (applicationsMark) {
      say('Sending ' + name + '…');
      send(name, bytes);
      return;
    }
    offerDownload(name, bytes);
    say(name + ' is offered as a download.');
  }

  Object.assign(Module, {
    arguments: [],
    locateFile: (name, prefix) => prefix + name + version,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    preRun: [() => {
      FS.mkdir('/magazine');
      addRunDependency('archives');
      Promise.all(archives).then((buffers) => {
        buffers.forEach((buffer, i) => FS.writeFile('/magazine/' + ARCHIVES[i], new Uint8Array(buffer)));
        // The program writes an application under a scratch name and then
        // gives it its own: that renaming into the reader's folder is the save.
        const rename = FS.rename;
        FS.rename = (from, to) => {
          rename(from, to);
          // The program names its files relative to its directory.
          const saved = FS.lookupPath(to).path;
          if (saved.startsWith(READER_FOLDER + '/') && saved.indexOf('/', READER_FOLDER.length + 1) < 0) savedAs(saved);
        };
        removeRunDependency('archives');
      }, (error) => {
        say('The magazine could not be loaded: ' + error.message);
      });
    }],
    onAbort: () => say('The magazine stopped with an error. Reload the page to read it again.'),
    skwPage: {
      draw(rgba, width) {
        if (vga.width !== width) vga.width = width;
        vgaContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * HEIGHT * 4), width, HEIGHT), 0, 0);
        paint();
        if (frames++ === 0) {
          // For a site's own measurements: how long the reader waited.
          performance.mark('skarnweave-first-frame');
          say('');
          document.body.classList.add('running');
        }
      },
      text(text) {
        screenText.textContent = text;
      },
      // The program waits for a key: the text copy is the screen at rest,
      // which a screen reader may read now; while it works, it is busy.
      atRest(atRest) {
        screenText.setAttribute('aria-busy', atRest ? 'false' : 'true');
      },
      tone,
      sleep,
      ended(statusCode) {
        ended = true;
        document.body.classList.add('ended');
        say(statusCode === 0 || statusCode === 3
          ? 'The magazine has ended. To read it again, reload the page or press the button.'
          : 'The magazine ended with an error. To read it again, reload the page or press the button.');
      },
    },
  });
  say('Loading the magazine…');
})();
