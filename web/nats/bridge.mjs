// The page's live casino: a NATS client on nats-server's WebSocket listener
// that carries the casino's bucket into the lobby's own cache and decoder
// (zel_web_nats_* in lobby.wasm). It does what the desktop component's worker
// does: connects (again and again, with a growing, jittered wait), listens to
// the watched keys' republished changes, reads the whole watched state when it
// connects or reconnects, reads a table's value when the lobby starts watching
// it, and ticks once a second for the feed's heartbeat. Bundled into
// nats-bridge.js at build time; it adds zel.connectNats for zel.js.
import {wsconnect} from '@nats-io/nats-core';
import {jetstream, jetstreamManager} from '@nats-io/jetstream';
import {Kvm} from '@nats-io/kv';

const FIRST_BACKOFF_MS = 250;
const MAX_BACKOFF_MS = 8000;
const RETRY_MS = 200;
const READ_TIMEOUT_MS = 800;
const HEARTBEAT_TICK_MS = 1000;
const HEARTBEAT_KEY = 'feed.heartbeat';

// The URL as notices and the status show it: never its credentials.
export function shownUrl(url) {
  try {
    const parsed = new URL(url);
    parsed.username = '';
    parsed.password = '';
    parsed.search = '';
    parsed.hash = '';
    return parsed.href.replace(/\/$/, '');
  } catch {
    return '(a malformed URL)';
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const lines = (text) => text.split('\n').filter((line) => line !== '');

class NatsBridge {
  constructor(lobby, settings) {
    this.lobby = lobby;
    this.M = lobby.M;
    this.url = settings.url;
    this.shown = shownUrl(settings.url);
    this.casino = settings.casino || 'zel_demo';
    this.stream = 'KV_' + this.casino;
    this.changePrefix = `zel.casino.${this.casino}.`;
    this.options = {
      servers: [settings.url],
      name: settings.name || `zel-lobby/${this.casino}/page`,
      user: settings.user,
      pass: settings.pass,
      token: settings.token,
      // The lobby user may only subscribe under its own inbox prefix.
      inboxPrefix: settings.inboxPrefix || (settings.user ? '_INBOX_' + settings.user : undefined),
      reconnect: true,
      maxReconnectAttempts: -1,
      reconnectTimeWait: FIRST_BACKOFF_MS,
      reconnectJitter: FIRST_BACKOFF_MS,
      timeout: 2000,
    };
    this.secrets = [settings.pass, settings.token].filter((s) => typeof s === 'string' && s.length > 0);
    try {
      const parsed = new URL(settings.url);
      if (parsed.password) this.secrets.push(parsed.password, decodeURIComponent(parsed.password));
    } catch {
      // A malformed URL fails at connecting, with its shown form.
    }
    this.nc = null;
    this.closed = false;
    this.backoff = FIRST_BACKOFF_MS;
    this.downTold = false;
    this.tableSubs = new Map();
    this.registerDirty = true;
    this.resyncWanted = false;
    this.busy = false;
    this.again = false;
    this.retryTimer = null;
    this.deliverPosted = false;
    this.generation = 0;
  }

  start() {
    this.M.onCasinoTables = () => {
      this.registerDirty = true;
      this.kick();
    };
    this.tick = setInterval(() => {
      if (!this.lobby.destroyed) this.M._zel_web_nats_deliver(1);
    }, HEARTBEAT_TICK_MS);
    this.run();
    return this;
  }

  close() {
    this.closed = true;
    clearInterval(this.tick);
    clearTimeout(this.retryTimer);
    this.M.onCasinoTables = null;
    if (this.nc) this.nc.close().catch(() => {});
  }

  alive() {
    return !this.closed && !this.lobby.destroyed;
  }

  // Calls into the module with texts and bytes copied into its memory.
  call(name, ...args) {
    const M = this.M;
    const held = [];
    const converted = [];
    for (const arg of args) {
      if (typeof arg === 'string') {
        const size = M.lengthBytesUTF8(arg) + 1;
        const at = M._malloc(size);
        M.stringToUTF8(arg, at, size);
        held.push(at);
        converted.push(at);
      } else if (arg instanceof Uint8Array) {
        const at = M._malloc(Math.max(1, arg.length));
        M.HEAPU8.set(arg, at);
        held.push(at);
        converted.push(at, arg.length);
      } else {
        converted.push(arg);
      }
    }
    try {
      return M[name](...converted);
    } finally {
      held.forEach((at) => M._free(at));
    }
  }

  text(name, ...args) {
    return this.M.UTF8ToString(this.call(name, ...args));
  }

  // What the lobby is told of a failure; a secret the client's message might repeat is cut out.
  error(text) {
    if (!this.alive()) return;
    let said = String(text);
    for (const secret of this.secrets) said = said.split(secret).join('***');
    this.call('_zel_web_nats_error', said);
  }

  connection(up) {
    if (!this.alive()) return;
    this.call('_zel_web_nats_connection', up ? 1 : 0, up ? this.shown : '');
    this.postDeliver();
  }

  // Changes reach the lobby coalesced: one delivery for what arrived together.
  postDeliver() {
    if (this.deliverPosted) return;
    this.deliverPosted = true;
    setTimeout(() => {
      this.deliverPosted = false;
      if (this.alive()) this.M._zel_web_nats_deliver(0);
    }, 0);
  }

  entry(key, value, revision, deleted) {
    if (!this.alive()) return;
    this.call('_zel_web_nats_entry', key, value || new Uint8Array(0), revision, deleted ? 1 : 0);
    this.postDeliver();
  }

  // Connects until stopped; each connection lives until the client gives it up.
  async run() {
    while (this.alive()) {
      let nc;
      try {
        nc = await wsconnect(this.options);
      } catch (error) {
        this.error(`cannot connect to ${this.shown}: ${error.message}`);
        if (!this.downTold) this.connection(false);
        this.downTold = true;
        await this.waitBeforeConnecting();
        continue;
      }
      if (!this.alive()) {
        nc.close().catch(() => {});
        return;
      }
      this.backoff = FIRST_BACKOFF_MS;
      try {
        await this.serve(nc);
      } catch (error) {
        this.error(`lost ${this.shown}: ${error.message}`);
        nc.close().catch(() => {});
      }
      if (!this.alive()) return;
      this.connection(false);
      this.downTold = true;
      await this.waitBeforeConnecting();
    }
  }

  // Waits out the back-off, doubling up to its limit, with a random part so
  // that lobbies refused together do not come back together.
  async waitBeforeConnecting() {
    const wait = this.backoff + Math.random() * (this.backoff / 2);
    this.backoff = Math.min(this.backoff * 2, MAX_BACKOFF_MS);
    await sleep(wait);
  }

  async serve(nc) {
    const generation = ++this.generation;
    this.nc = nc;
    this.jsm = await jetstreamManager(nc, {timeout: READ_TIMEOUT_MS, checkAPI: false});
    this.js = jetstream(nc, {timeout: READ_TIMEOUT_MS, checkAPI: false});
    this.kv = null;
    this.tableSubs.clear();
    for (const key of ['jackpot.*', HEARTBEAT_KEY]) this.subscribe(nc, this.changePrefix + key);
    this.registerDirty = true;
    this.resyncWanted = true;
    const watchStatus = (async () => {
      for await (const status of nc.status()) {
        if (generation !== this.generation) return;
        if (status.type === 'disconnect') {
          this.connection(false);
        } else if (status.type === 'reconnect') {
          // The client subscribes again by itself; what went meanwhile is read anew.
          this.resyncWanted = true;
          this.kick();
        }
      }
    })();
    this.kick();
    const end = await nc.closed();
    if (end && this.alive()) this.error(`the server closed the connection: ${end.message}`);
    await watchStatus.catch(() => {});
    if (generation === this.generation) this.nc = null;
  }

  subscribe(nc, subject) {
    return nc.subscribe(subject, {
      callback: (error, msg) => {
        if (error) {
          this.error(`cannot subscribe to ${subject}: ${error.message}`);
          return;
        }
        const revision = Number(msg.headers ? msg.headers.get('Nats-Sequence') : '');
        if (!msg.subject.startsWith(this.changePrefix) || !(revision > 0)) return;
        const op = msg.headers.get('KV-Operation');
        this.entry(msg.subject.slice(this.changePrefix.length), msg.data, revision, op === 'DEL' || op === 'PURGE');
      },
    });
  }

  // One pass at a time: what is asked for while a pass runs is done by the next.
  kick() {
    if (this.busy) {
      this.again = true;
      return;
    }
    this.busy = true;
    this.pass().finally(() => {
      this.busy = false;
      if (this.again && this.alive()) {
        this.again = false;
        this.kick();
      }
    });
  }

  async pass() {
    const nc = this.nc;
    if (!nc || nc.isClosed() || !this.alive()) return;
    let ok = true;
    if (this.registerDirty) {
      this.registerDirty = false;
      const added = this.updateTableSubscriptions(nc);
      if (!this.resyncWanted && !(await this.readAdded(added))) {
        this.resyncWanted = true;
        ok = false;
      }
    }
    if (ok && this.resyncWanted) ok = await this.resync();
    if (!ok && this.alive()) {
      clearTimeout(this.retryTimer);
      this.retryTimer = setTimeout(() => this.kick(), RETRY_MS);
    }
  }

  updateTableSubscriptions(nc) {
    const wanted = new Set(lines(this.text('_zel_web_nats_tables').replace(/\t/g, '\n')));
    for (const [id, sub] of this.tableSubs) {
      if (wanted.has(id)) continue;
      sub.unsubscribe();
      this.tableSubs.delete(id);
    }
    const added = [];
    for (const id of wanted) {
      if (this.tableSubs.has(id)) continue;
      this.tableSubs.set(id, this.subscribe(nc, `${this.changePrefix}table.${id}`));
      added.push(id);
    }
    return added;
  }

  async bucket() {
    if (!this.kv) {
      const info = await this.jsm.streams.info(this.stream);
      this.kv = await new Kvm(this.js).open(this.casino, {allow_direct: Boolean(info.config.allow_direct)});
    }
    return this.kv;
  }

  // The latest entry of each key, asked together.
  async readLatest(keys) {
    const kv = await this.bucket();
    return Promise.all(keys.map((key) => kv.get(key)));
  }

  // Subscribed first, read second: a change made in between arrives through
  // both, and the newer revision wins.
  async readAdded(added) {
    if (added.length === 0) return true;
    try {
      const values = await this.readLatest(added.map((id) => 'table.' + id));
      values.forEach((entry, i) => {
        if (entry) this.entry('table.' + added[i], entry.value, entry.revision, entry.operation !== 'PUT');
      });
      return true;
    } catch (error) {
      this.error(`cannot read the new tables: ${error.message}`);
      return false;
    }
  }

  // Reads the whole watched state; a stream found to be new is read again from scratch.
  async resync() {
    for (let attempt = 0; attempt < 2; ++attempt) {
      let done;
      try {
        done = await this.readOnce();
      } catch (error) {
        this.error(`cannot read the stream ${this.stream}: ${error.message}`);
        done = -1;
      }
      if (done === 1) {
        this.resyncWanted = false;
        this.downTold = false;
        this.postDeliver();
        return true;
      }
      if (done < 0) break;
    }
    // Connected, but not to a usable casino (no bucket yet, reads refused).
    if (!this.downTold) this.connection(false);
    this.downTold = true;
    return false;
  }

  async readOnce() {
    this.call('_zel_web_nats_begin_read');
    const info = await this.jsm.streams.info(this.stream, {subjects_filter: `$KV.${this.casino}.jackpot.>`});
    const prefix = `$KV.${this.casino}.`;
    const jackpotKeys = Object.keys(info.state.subjects || {})
        .filter((subject) => subject.startsWith(prefix) && subject.length > prefix.length)
        .map((subject) => subject.slice(prefix.length));
    const keys = lines(this.text('_zel_web_nats_stream_read', String(info.created), info.state.last_seq,
        jackpotKeys.join('\n')));
    const values = await this.readLatest(keys);
    if (!this.alive()) return -1;
    values.forEach((entry, i) => {
      if (entry) {
        this.call('_zel_web_nats_read_value', i, entry.value, entry.revision, entry.operation !== 'PUT' ? 1 : 0);
      }
    });
    const end = this.M._zel_web_nats_end_read();
    if (end === 1) this.call('_zel_web_nats_connection', 1, this.shown);
    return end;
  }
}

// settings: {url (ws:// or wss://), casino, user, pass | token, inboxPrefix, name}.
async function connectNats(lobby, settings) {
  return new NatsBridge(lobby, settings).start();
}

window.zel = Object.assign(window.zel || {}, {connectNats, natsShownUrl: shownUrl});
