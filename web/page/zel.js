// window.zel: the lobby for web pages, over the C API compiled to wasm.
//   const lobby = await zel.createLobby({root: 'casino/demo', casino: 'local'});
//   lobby.process(performance.now()); lobby.pointer('down', x, y); lobby.key('Tab');
//   const rgba = lobby.render();  // 800 x 465 RGBA bytes
//   lobby.on('startGame', ({game, text}) => ...); lobby.destroy();
// A page may also listen for the DOM event 'zel-start-game' ({game, text} as detail).
(() => {
  'use strict';
  const WIDTH = 800;
  const HEIGHT = 465;
  const CASINO = {local: 0, none: 1, feed: 2, nats: 3};
  const POINTER = {move: 0, down: 1, up: 2, leave: 3};
  const EVENT = {1: 'startGame', 2: 'beginIndication', 3: 'endIndication', 4: 'focusChanged', 5: 'connectionChanged',
    6: 'log', 7: 'notice', 8: 'repaint', 9: 'popupChanged', 10: 'cursorChanged'};
  const MOD = {shift: 1, ctrl: 2, alt: 4, meta: 8};
  const KEYS = {Tab: 9, Enter: 13, Escape: 27, ' ': 32, Space: 32, ArrowLeft: 256, ArrowRight: 257, ArrowUp: 258,
    ArrowDown: 259};
  const here = document.currentScript ? new URL('.', document.currentScript.src).href : new URL('.', location.href).href;

  // 'Tab', 'Shift+Tab', 'Enter', '3', 'ArrowLeft', ...: a key and its modifiers.
  function parseKey(name) {
    const parts = String(name).split('+');
    let key = parts.pop();
    if (key === '' && parts.length > 0) key = '+';
    let mods = 0;
    for (const part of parts) mods |= MOD[part.toLowerCase()] || 0;
    if (key in KEYS) return [KEYS[key], mods];
    if (/^[0-9]$/.test(key)) return [48 + Number(key), mods];
    if (key.length === 1) return [key.toUpperCase().charCodeAt(0), mods];
    return [-1, mods];
  }

  let modulePromise = null;
  function loadModule() {
    if (modulePromise) return modulePromise;
    modulePromise = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = here + 'lobby.js';
      script.onload = () => {
        createZelModule({locateFile: (file) => here + file}).then(resolve, reject);
      };
      script.onerror = () => reject(new Error('cannot load ' + script.src));
      document.head.appendChild(script);
    });
    return modulePromise;
  }

  // The live casino's NATS client, fetched only by pages that use one.
  let natsPromise = null;
  function loadNatsClient() {
    if (window.zel.connectNats) return Promise.resolve();
    if (natsPromise) return natsPromise;
    natsPromise = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = here + 'nats-bridge.js';
      script.onload = () => resolve();
      script.onerror = () => {
        natsPromise = null;
        reject(new Error('this build has no NATS client for the live casino'));
      };
      document.head.appendChild(script);
    });
    return natsPromise;
  }

  // Fetches the casino bundle, reporting progress (0..1) as it arrives.
  async function fetchBundle(url, onProgress) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    // A compressed transfer's Content-Length is not what the reader counts: the server names the file's size.
    const total = Number(response.headers.get('X-Content-Length')) ||
      (response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length'))) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      if (total) onProgress(Math.min(1, received / total));
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    onProgress(1);
    return bytes;
  }

  // "ZELBUNDLE1\n", the index's length (u32 LE), the JSON index, the files' bytes.
  function unpackBundle(Module, bytes, folder) {
    const magic = 'ZELBUNDLE1\n';
    if (bytes.length < magic.length + 4 || new TextDecoder().decode(bytes.subarray(0, magic.length)) !== magic) {
      throw new Error('not a casino bundle');
    }
    const view = new DataView(bytes.buffer, bytes.byteOffset + magic.length, 4);
    const indexLength = view.getUint32(0, true);
    let at = magic.length + 4;
    if (at + indexLength > bytes.length) throw new Error('casino bundle cut short');
    let index;
    try {
      index = JSON.parse(new TextDecoder().decode(bytes.subarray(at, at + indexLength)));
    } catch (error) {
      throw new Error('casino bundle index unreadable');
    }
    if (!Array.isArray(index)) throw new Error('casino bundle index unreadable');
    at += indexLength;
    for (const entry of index) {
      const rel = String(entry && entry.path);
      const size = entry && entry.size;
      if (rel.split('/').some((part) => part === '..' || part === '.' || part === '') || !Number.isInteger(size) ||
          size < 0 || at + size > bytes.length) {
        throw new Error('bad entry in casino bundle: ' + rel);
      }
      const full = folder + '/' + rel;
      Module.FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
      Module.FS.writeFile(full, bytes.subarray(at, at + size));
      at += size;
    }
  }

  let folders = 0;
  let live = null;

  class Lobby {
    constructor(Module, options) {
      this.M = Module;
      this.handlers = {};
      this.destroyed = false;
      this.options = options;
      // Events of the start (a notice, the indications) arrive before createLobby resolves: each
      // handler registered later gets those of its name first.
      this.early = [];
      Module.onLobbyEvent = (event) => this.dispatch(event);
    }

    dispatch(event) {
      const name = EVENT[event.type];
      if (!name) return;
      if (this.early) this.early.push(event);
      if (name === 'startGame') {
        const detail = {game: event.game, text: event.text};
        window.dispatchEvent(new CustomEvent('zel-start-game', {detail}));
        if (window.parent !== window) window.parent.postMessage({type: 'zel-start-game', ...detail}, '*');
      }
      for (const fn of this.handlers[name] || []) {
        const payload = name === 'startGame' ? {game: event.game, text: event.text} : event;
        try {
          fn(payload);
        } catch (error) {
          console.error(error);
        }
      }
    }

    check() {
      if (this.destroyed) throw new Error('the lobby was destroyed');
    }

    on(name, fn) {
      (this.handlers[name] = this.handlers[name] || []).push(fn);
      for (const event of this.early || []) {
        if (EVENT[event.type] === name) fn(name === 'startGame' ? {game: event.game, text: event.text} : event);
      }
      return this;
    }

    off(name, fn) {
      this.handlers[name] = (this.handlers[name] || []).filter((f) => f !== fn);
      return this;
    }

    // Runs what is due by `ms` on the page's clock; answers when the lobby next has work (-1: nothing scheduled).
    process(ms) {
      this.check();
      return this.M._zel_web_process(Number(ms));
    }

    pointer(kind, x, y) {
      this.check();
      if (!(kind in POINTER)) throw new TypeError(`pointer kind ${kind}: 'move', 'down', 'up' or 'leave'`);
      return this.M._zel_web_pointer(POINTER[kind], Math.round(x) | 0, Math.round(y) | 0) === 0;
    }

    // True when the lobby took the key ('Tab', 'Shift+Tab', 'Enter', 'Escape', ' ', '0'..'9', 'ArrowLeft', ...).
    key(name) {
      this.check();
      const [code, mods] = parseKey(name);
      if (code < 0) return false;
      return this.M._zel_web_key(code, mods) === 1;
    }

    activate(game = 1) {
      this.check();
      return this.M._zel_web_activate(game) === 0;
    }

    rest() {
      this.check();
      return this.M._zel_web_rest() === 0;
    }

    setSound(on) {
      this.check();
      this.M._zel_web_set_sound(on ? 1 : 0);
    }

    sound() {
      return !this.destroyed && this.M._zel_web_sound() === 1;
    }

    setFocused(focused) {
      this.check();
      this.M._zel_web_set_focused(focused ? 1 : 0);
    }

    cursor() {
      return this.destroyed ? 0 : this.M._zel_web_cursor();
    }

    // The frame: 800 x 465 RGBA bytes (a copy).
    render() {
      this.check();
      const at = this.M._zel_web_render();
      if (!at) throw new Error('the lobby did not render');
      return new Uint8ClampedArray(this.M.HEAPU8.buffer, at, WIDTH * HEIGHT * 4).slice();
    }

    // The frame without the copy: a view of the module's memory, valid until the next call into the lobby
    // (what a page that draws every frame wants; render() costs a 1.5 MB copy).
    renderView() {
      this.check();
      const at = this.M._zel_web_render();
      if (!at) throw new Error('the lobby did not render');
      return new Uint8ClampedArray(this.M.HEAPU8.buffer, at, WIDTH * HEIGHT * 4);
    }

    // The popup while it shows: {x, y, w, h, pixels (RGBA)}; null while hidden.
    popup() {
      this.check();
      const rect = this.M._malloc(16);
      try {
        const at = this.M._zel_web_popup(rect);
        if (!at) return null;
        const [x, y, w, h] = new Int32Array(this.M.HEAPU8.buffer, rect, 4);
        return {x, y, w, h, pixels: new Uint8ClampedArray(this.M.HEAPU8.buffer, at, w * h * 4).slice()};
      } finally {
        this.M._free(rect);
      }
    }

    // The next `frames` of stereo sound at the lobby's rate, interleaved (a copy).
    mix(frames) {
      this.check();
      const at = this.M._zel_web_mix(frames);
      return at ? new Float32Array(this.M.HEAPU8.buffer, at, frames * 2).slice() : new Float32Array(frames * 2);
    }

    // The page's casino (casino: 'feed'): answers ('users' by table list, 'tableinfo' by table; '*' the
    // default) and the component's events ('tables', 'jackpots').
    feedAnswer(kind, key, text) {
      this.check();
      return this.withStrings([key, text], (k, t) => this.M._zel_web_feed_answer(kind === 'users' ? 1 : 0, k, t)) === 0;
    }

    feedEvent(kind, text) {
      this.check();
      return this.withStrings([text], (t) => this.M._zel_web_feed_event(kind === 'jackpots' ? 1 : 0, t)) === 0;
    }

    registeredTables() {
      if (this.destroyed) return '';
      return this.M.UTF8ToString(this.bridge ? this.M._zel_web_nats_tables() : this.M._zel_web_feed_tables());
    }

    // What the lobby knows of its casino's link (zel_lobby_status): {networked, connected, stale,
    // lastUpdateAgeMs, valuesRefused, server, lastError}.
    status() {
      this.check();
      return JSON.parse(this.M.UTF8ToString(this.M._zel_web_status()));
    }

    withStrings(texts, fn) {
      const pointers = texts.map((text) => {
        const s = String(text);
        const size = this.M.lengthBytesUTF8(s) + 1;
        const at = this.M._malloc(size);
        this.M.stringToUTF8(s, at, size);
        return at;
      });
      try {
        return fn(...pointers);
      } finally {
        pointers.forEach((at) => this.M._free(at));
      }
    }

    destroy() {
      if (this.destroyed) return;
      this.destroyed = true;
      if (this.options.onDestroy) this.options.onDestroy();
      this.M._zel_web_destroy();
      this.M.onLobbyEvent = null;
      if (live === this) live = null;
    }
  }

  // options: root (the casino folder's URL relative to the page, holding casino.bundle; default the demo
  // casino beside this script), casino ('local' (default), 'none', 'feed', or a NATS WebSocket URL / an
  // object {url, casino, user, pass | token, inboxPrefix, staleAfter (s)}: the live casino), language ('de', ...), soundRate (Hz), now (the clock at start),
  // onProgress (0..1 while the casino loads), feed (a page-fed casino's answers at start).
  async function createLobby(options = {}) {
    if (live) throw new Error('a lobby lives on this page already: destroy it first');
    const root = (options.root || here + 'casino/demo').replace(/\/+$/, '');
    const casinoOption = options.casino === undefined ? 'local' : options.casino;
    const nats = typeof casinoOption === 'object' || /^wss?:\/\//.test(String(casinoOption));
    const casino = nats ? CASINO.nats : CASINO[casinoOption];
    if (casino === undefined) throw new TypeError(`casino ${casinoOption}: 'local', 'none', 'feed' or a NATS URL`);
    const natsSettings = nats ? (typeof casinoOption === 'object' ? {...casinoOption} : {url: casinoOption}) : null;
    if (nats && !/^wss?:\/\//.test(String(natsSettings.url))) {
      throw new TypeError('the live casino needs a ws:// or wss:// URL');
    }
    if (nats) await loadNatsClient();
    const onProgress = options.onProgress || (() => {});
    const [Module, bytes] = await Promise.all([loadModule(), fetchBundle(root + '/casino.bundle', onProgress)]);
    const folder = `/casinos/${++folders}`;
    unpackBundle(Module, bytes, folder);
    const lobby = new Lobby(Module, options);
    // A page-fed casino's answers at start: {users: {TABLELIST: TEXT}, tableinfo: {TABLE: TEXT}} ('*': default).
    if (casino === CASINO.feed && options.feed) {
      for (const kind of ['users', 'tableinfo']) {
        for (const [key, text] of Object.entries(options.feed[kind] || {})) {
          lobby.withStrings([key, text], (k, t) => Module._zel_web_feed_answer(kind === 'users' ? 1 : 0, k, t));
        }
      }
    }
    if (nats) {
      // The casino's name and the server as shown: the credentials stay with the bridge.
      lobby.withStrings([natsSettings.casino || 'zel_demo', window.zel.natsShownUrl(natsSettings.url)], (c, u) =>
        Module._zel_web_nats_setup(c, u, Number(natsSettings.staleAfter) || 0));
    }
    const result = lobby.withStrings([folder, options.language || ''], (f, l) =>
      Module._zel_web_create(f, casino, l, options.soundRate || 48000, options.now || 0));
    if (result !== 0) {
      Module.onLobbyEvent = null;
      throw new Error(`the lobby cannot start (error ${result})`);
    }
    live = lobby;
    // Kept for the handlers the caller registers now, until the page's first turn is over.
    setTimeout(() => {
      lobby.early = null;
    }, 0);
    if (nats) {
      lobby.bridge = await window.zel.connectNats(lobby, natsSettings);
      lobby.options.onDestroy = () => lobby.bridge.close();
    }
    return lobby;
  }

  window.zel = Object.assign(window.zel || {}, {createLobby, WIDTH, HEIGHT, parseKey});
})();
