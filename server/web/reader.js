// The page of the browser reader: one terminal, one WebSocket to skwserve.
// The server sends the program's output as binary messages and its own
// words as text messages "note WORD" and "end WORD"; the page sends the
// keys typed as binary messages and its terminal's size as
// "resize COLS ROWS". The limits and the sentences for the words are the
// server's, served as /protocol.js.
'use strict';

(() => {
  const protocol = window.skwProtocol;
  const kMaxMessage = protocol.maxMessage;
  const [kColumns, kRows] = [protocol.columns, protocol.rows];

  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    fontFamily: '"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", monospace',
    fontSize: 16,
    lineHeight: 1,
    customGlyphs: true,  // block and line characters drawn sharp, cell to cell
    drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1,
    cursorStyle: 'underline',
    // The program may ask for the rows of its text mode (CSI 8 ; rows ; cols t).
    windowOptions: { setWinSizeChars: true },
    theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
  });
  const screen = document.getElementById('screen');
  term.open(screen);
  try {
    const webgl = new WebglAddon.WebglAddon();
    webgl.onContextLoss(() => webgl.dispose());
    term.loadAddon(webgl);
  } catch (e) {
    // No WebGL here: the terminal's own renderer draws instead.
  }

  // The largest whole font size at which the terminal fits the window.
  function fit() {
    const area = screen.getBoundingClientRect();
    const element = term.element.querySelector('.xterm-screen');
    const measure = () => [element.offsetWidth, element.offsetHeight];
    const reference = 32;
    term.options.fontSize = reference;
    const [w, h] = measure();
    if (!w || !h) return;
    let size = Math.floor(reference * Math.min(area.width / w, area.height / h));
    for (let tries = 0; tries < 8; ++tries) {
      term.options.fontSize = Math.max(size, 6);
      const [fw, fh] = measure();
      if ((fw <= area.width && fh <= area.height) || size <= 6) break;
      --size;
    }
  }

  const reader = { term, ended: false, message: '', notes: [] };
  window.skwReader = reader;  // what the tests read back

  const ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + protocol.session);
  ws.binaryType = 'arraybuffer';
  let endWord = '';
  const encoder = new TextEncoder();

  function tellSize() {
    if (ws.readyState === WebSocket.OPEN) ws.send(`resize ${term.cols} ${term.rows}`);
  }

  // CSI 8 ; rows ; cols t: the program asks for the text mode it shows.
  term.parser.registerCsiHandler({ final: 't' }, (params) => {
    if (params[0] !== 8) return false;
    const rows = params[1] > 0 ? params[1] : term.rows;
    const cols = params[2] > 0 ? params[2] : term.cols;
    if (rows < kRows[0] || rows > kRows[1] || cols < kColumns[0] || cols > kColumns[1]) return true;
    if (rows !== term.rows || cols !== term.cols) {
      term.resize(cols, rows);
      fit();
    }
    return true;
  });
  term.onResize(tellSize);

  ws.onopen = () => {
    tellSize();
    term.focus();
  };
  function say(text) {
    const status = document.getElementById('status');
    status.textContent = text;
    status.hidden = false;
  }
  // The sentence for a word of the server's, or none for a word it does not have.
  const sentence = (table, word) => (Object.hasOwn(table, word) ? table[word] : undefined);
  ws.onmessage = (event) => {
    if (typeof event.data === 'string') {
      if (event.data.startsWith('end ')) endWord = event.data.slice(4);
      const note = event.data.startsWith('note ') ? sentence(protocol.notes, event.data.slice(5)) : undefined;
      if (note) {
        reader.notes.push(event.data.slice(5));
        say(note);
      }
      return;
    }
    term.write(new Uint8Array(event.data));
  };
  ws.onclose = () => {
    reader.ended = true;
    // A connection gone without a word (a server that died) has ended too.
    reader.message = sentence(protocol.endings, endWord) || protocol.endings.ended;
    term.options.disableStdin = true;
    term.write('\x1b[?25l');  // the last screen, without a cursor waiting for keys
    document.getElementById('help').hidden = true;
    say(reader.message);
  };
  // What is typed or pasted goes in order, in messages no bigger than the
  // server takes; a character is never cut in two.
  function sendKeys(bytes) {
    for (let at = 0; at < bytes.length; at += kMaxMessage) ws.send(bytes.subarray(at, at + kMaxMessage));
  }
  term.onData((data) => {
    if (ws.readyState !== WebSocket.OPEN) return;
    let piece = '';
    let size = 0;
    for (const character of data) {
      const code = character.codePointAt(0);
      const length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;  // its UTF-8
      if (size + length > kMaxMessage) {
        ws.send(encoder.encode(piece));
        piece = '';
        size = 0;
      }
      piece += character;
      size += length;
    }
    if (piece) ws.send(encoder.encode(piece));
  });
  term.onBinary((data) => {
    if (ws.readyState !== WebSocket.OPEN) return;
    const bytes = new Uint8Array(data.length);
    for (let i = 0; i < data.length; ++i) bytes[i] = data.charCodeAt(i) & 0xff;
    sendKeys(bytes);
  });

  fit();
  window.addEventListener('resize', fit);
  term.focus();
})();
