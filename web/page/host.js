// The page's host of the lobby: the canvas (crisp at any devicePixelRatio), the
// popup over it, pointer and keys as the desktop host maps them, Web Audio
// started by the first gesture (M mutes), the loading bar, notices and the
// StartGame line. Query: ?embed (the lobby alone at the top-left), ?root=URL,
// ?casino=local|none|feed|ws://...|FILE.json (the live casino's settings beside the page; the
// body's data-casino gives the default), ?lang=de, ?clock=manual (the clock is
// driven through window.zelPage.lobby.process, as tests do), ?start=manual.
(() => {
  'use strict';
  const params = new URLSearchParams(location.search);
  const embed = params.has('embed');
  const manualClock = params.get('clock') === 'manual';
  if (embed) document.body.classList.add('embed');
  const canvas = document.getElementById('lobby');
  const popupCanvas = document.getElementById('popup');
  const frame = document.createElement('canvas');
  frame.width = zel.WIDTH;
  frame.height = zel.HEIGHT;
  const frameContext = frame.getContext('2d');
  const context = canvas.getContext('2d');
  const page = {lobby: null, ready: null, startGames: [], notices: []};
  window.zelPage = page;

  // The backing store at device pixels, the lobby's pixels scaled without smoothing.
  let scale = 1;
  function fitToDevice() {
    scale = Math.max(1, Math.round(window.devicePixelRatio || 1));
    canvas.width = zel.WIDTH * scale;
    canvas.height = zel.HEIGHT * scale;
    context.imageSmoothingEnabled = false;
    present();
  }

  function present() {
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }

  function drawFrame(lobby) {
    frameContext.putImageData(new ImageData(lobby.renderView(), zel.WIDTH, zel.HEIGHT), 0, 0);
    present();
  }

  function drawPopup(lobby) {
    const popup = lobby.popup();
    if (!popup) {
      popupCanvas.hidden = true;
      return;
    }
    popupCanvas.width = popup.w * scale;
    popupCanvas.height = popup.h * scale;
    popupCanvas.style.left = popup.x + 'px';
    popupCanvas.style.top = popup.y + 'px';
    popupCanvas.style.width = popup.w + 'px';
    popupCanvas.style.height = popup.h + 'px';
    const small = document.createElement('canvas');
    small.width = popup.w;
    small.height = popup.h;
    small.getContext('2d').putImageData(new ImageData(popup.pixels, popup.w, popup.h), 0, 0);
    const c = popupCanvas.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.drawImage(small, 0, 0, popupCanvas.width, popupCanvas.height);
    popupCanvas.hidden = false;
  }

  // Lobby pixels under a pointer event.
  function lobbyPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor(((event.clientX - box.left) * zel.WIDTH) / box.width),
      Math.floor(((event.clientY - box.top) * zel.HEIGHT) / box.height)];
  }

  const audio = {context: null, started: false, produced: 0, node: null, peak: 0};
  page.audio = audio;
  function makeAudioContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context({latencyHint: 'interactive'});
    } catch (error) {
      return null;
    }
  }

  // Keeps the worklet's queue about 100 ms ahead of what it plays.
  function feedWorklet(lobby) {
    const rate = audio.context.sampleRate;
    const wanted = Math.ceil((audio.context.currentTime + 0.1) * rate);
    while (audio.produced < wanted && !lobby.destroyed) {
      const frames = Math.min(2048, wanted - audio.produced);
      const chunk = lobby.mix(frames);
      for (let i = 0; i < chunk.length; i += 64) audio.peak = Math.max(audio.peak, Math.abs(chunk[i]));
      audio.node.port.postMessage(chunk);
      audio.produced += frames;
    }
  }

  async function startAudio(lobby) {
    if (audio.started || !audio.context) return;
    audio.started = true;
    await audio.context.resume();
    const soundState = document.getElementById('sound-state');
    if (audio.context.audioWorklet) {
      await audio.context.audioWorklet.addModule(new URL('audio-worklet.js', document.baseURI).href);
      audio.node = new AudioWorkletNode(audio.context, 'lobby-sound', {numberOfInputs: 0, outputChannelCount: [2]});
      audio.produced = Math.ceil(audio.context.currentTime * audio.context.sampleRate);
      setInterval(() => feedWorklet(lobby), 25);
    } else {
      // Older browsers: the main thread mixes as the processor asks.
      audio.node = audio.context.createScriptProcessor(2048, 0, 2);
      audio.node.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        const mixed = lobby.destroyed ? new Float32Array(out.length * 2) : lobby.mix(out.length);
        const left = out.getChannelData(0);
        const right = out.getChannelData(1);
        for (let i = 0; i < out.length; ++i) {
          left[i] = mixed[2 * i];
          right[i] = mixed[2 * i + 1];
        }
      };
    }
    audio.node.connect(audio.context.destination);
    soundState.textContent = 'Sound on.';
  }

  function showSoundState(lobby) {
    document.getElementById('sound-state').textContent = lobby.sound() ? 'Sound on.' : 'Sound muted.';
  }

  function attachInput(lobby) {
    const pointer = (kind) => (event) => {
      const [x, y] = lobbyPoint(event);
      lobby.pointer(kind, x, y);
      if (kind === 'down') {
        canvas.focus();
        startAudio(lobby);
      }
    };
    canvas.addEventListener('pointermove', pointer('move'));
    canvas.addEventListener('pointerdown', pointer('down'));
    canvas.addEventListener('pointerup', pointer('up'));
    canvas.addEventListener('pointerleave', () => lobby.pointer('leave', 0, 0));
    canvas.addEventListener('focus', () => lobby.setFocused(true));
    canvas.addEventListener('blur', () => lobby.setFocused(false));
    canvas.addEventListener('keydown', (event) => {
      startAudio(lobby);
      const held = ['Shift', 'Ctrl', 'Alt', 'Meta'].filter((m) => event[m.toLowerCase() + 'Key'] ||
        (m === 'Ctrl' && event.ctrlKey));
      const key = event.key === 'Spacebar' ? ' ' : event.key;
      if (lobby.key([...held, key].join('+'))) {
        event.preventDefault();
        return;
      }
      if ((key === 'm' || key === 'M') && held.length === 0) {
        lobby.setSound(!lobby.sound());
        showSoundState(lobby);
        event.preventDefault();
      }
    });
  }

  function attachEvents(lobby) {
    let repaint = true;
    let popupChanged = false;
    lobby.on('repaint', () => {
      repaint = true;
    });
    lobby.on('popupChanged', () => {
      popupChanged = true;
    });
    lobby.on('cursorChanged', (event) => {
      canvas.style.cursor = event.value === 1 ? 'wait' : 'default';
    });
    lobby.on('notice', (event) => {
      page.notices.push({caption: event.detail, text: event.text});
      const item = document.createElement('li');
      item.textContent = event.detail ? `${event.detail}: ${event.text}` : event.text;
      document.getElementById('notices').appendChild(item);
    });
    lobby.on('startGame', ({game, text}) => {
      page.startGames.push({game, text});
      document.getElementById('start-game').textContent = `StartGame ${game} ${text}`;
    });
    lobby.on('focusChanged', (event) => {
      page.focus = {text: event.text, detail: event.detail, rect: event.rect};
      canvas.setAttribute('aria-label', `${event.text}. ${event.detail}`);
    });
    // Draws what the lobby changed; called after every process.
    page.update = () => {
      if (repaint) drawFrame(lobby);
      if (popupChanged) drawPopup(lobby);
      repaint = popupChanged = false;
    };
  }

  // A live casino's settings ({url, casino, user, pass | token}) come from a file, never from the page's URL.
  async function casinoOption() {
    const option = params.get('casino') || document.body.dataset.casino || 'local';
    if (!/\.json$/.test(option)) return option;
    const response = await fetch(new URL(option, location.href));
    if (!response.ok) throw new Error(`${option}: ${response.status} ${response.statusText}`);
    return response.json();
  }

  async function start(extra = {}) {
    audio.context = makeAudioContext();
    const progress = document.getElementById('progress');
    const lobby = await zel.createLobby({
      root: params.get('root') || undefined,
      casino: await casinoOption(),
      language: params.get('lang') || undefined,
      soundRate: audio.context ? audio.context.sampleRate : 48000,
      onProgress: (fraction) => {
        progress.value = fraction;
      },
      ...extra,
    });
    document.getElementById('loading').classList.add('done');
    page.lobby = lobby;
    attachEvents(lobby);
    attachInput(lobby);
    fitToDevice();
    // A query for the ratio now, asked again after each change (zoom, another screen).
    const watchRatio = () => {
      window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        fitToDevice();
        watchRatio();
      }, {once: true});
    };
    watchRatio();
    page.update();
    if (!manualClock) {
      const begin = performance.now();
      const tick = () => {
        if (lobby.destroyed) return;
        lobby.process(performance.now() - begin);
        page.update();
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }
    return lobby;
  }

  // ?start=manual: the page waits for zelPage.start(options) (tests give a page-fed casino its answers).
  page.start = (extra) => {
    page.ready = start(extra).catch((error) => {
      document.getElementById('loading-text').textContent = 'The lobby cannot start: ' + error.message;
      throw error;
    });
    return page.ready;
  };
  if (params.get('start') !== 'manual') page.start();
})();
