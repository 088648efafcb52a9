// The live casino in a real headless Chromium: a nats-server configured by
// `zel-casino server-config` (its WebSocket listener with TLS, the lobby user
// only, the page's origin), the casino written by `zel-casino load`, and the
// page's NATS client carrying it into the lobby. A seat written by the feed
// shows within a second of the write; the reconnect marker comes when the
// server goes and goes when it is back; a feed user is refused on the
// WebSocket listener; a quiet feed heartbeat marks the casino out of date.
//
// env: ZEL_WEB_SITE (the wasm build's web/site), ZEL_CASINO_TOOL (a native
// zel-casino), ZEL_DEMO_DATA (the demo casino's data file), NATS_SERVER
// (optional; nats-server on PATH or in /usr/sbin otherwise).
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';
import {chromium} from 'playwright-core';

const here = path.dirname(new URL(import.meta.url).pathname);
for (const name of ['ZEL_WEB_SITE', 'ZEL_CASINO_TOOL', 'ZEL_DEMO_DATA']) {
  if (!process.env[name]) throw new Error(`${name} is not set`);
}
const tool = process.env.ZEL_CASINO_TOOL;
const run = promisify(execFile);

function findProgram(names, extra = []) {
  for (const dir of [...(process.env.PATH || '').split(':'), ...extra]) {
    for (const name of names) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error(`${names[0]} is not on PATH`);
}
const natsServer = process.env.NATS_SERVER || findProgram(['nats-server'], ['/usr/sbin', '/usr/bin']);

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, ms = 5000) {
  const end = Date.now() + ms;
  for (;;) {
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.destroy();
        resolve(true);
      });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    if (Date.now() > end) throw new Error(`nothing listens on port ${port}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

let scratch;
let web;
let baseUrl;
let browser;
let nats = null;
let config;
let wsPort;
let lobbyPassword;
const data = {};

function startNats() {
  nats = spawn(natsServer, ['-c', path.join(config, 'nats-server.conf')], {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  nats.stderr.on('data', (chunk) => {
    log = (log + chunk).slice(-4000);
  });
  nats.log = () => log;
  return waitForPort(wsPort);
}

async function stopNats() {
  const server = nats;
  nats = null;
  if (!server || server.exitCode !== null) return;
  await new Promise((resolve) => {
    server.on('exit', resolve);
    server.kill('SIGTERM');
  });
}

// Writes a casino data file's state into the bucket with the feed user; resolves once written.
function load(file) {
  return run(tool, ['load', '--settings', path.join(config, 'feed.settings'), file]);
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zel-live-web-'));
  web = spawn(process.execPath, [path.join(here, '../../tools/web/serve.mjs'), process.env.ZEL_WEB_SITE],
      {stdio: ['ignore', 'pipe', 'inherit']});
  baseUrl = await new Promise((resolve, reject) => {
    let text = '';
    web.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /serving (http:\/\/\S+)/.exec(text);
      if (match) resolve(match[1]);
    });
    web.on('exit', (code) => reject(new Error(`the page's server stopped (${code})`)));
  });
  config = path.join(scratch, 'casino');
  wsPort = await freePort();
  await run(tool, ['server-config', '--casino', 'zel_demo', '--out', config, '--host', '127.0.0.1', '--port',
    String(await freePort()), '--websocket-port', String(wsPort), '--allowed-origins', new URL(baseUrl).origin]);
  lobbyPassword = /^password = (.*)$/m.exec(fs.readFileSync(path.join(config, 'lobby.creds'), 'utf8'))[1];
  // The demo's tables with nobody seated, and the same with one player on table 2001's seat 3.
  const tables = fs.readFileSync(process.env.ZEL_DEMO_DATA, 'utf8').split('\n').filter((l) => !/^seat\s/.test(l));
  data.empty = path.join(scratch, 'empty.txt');
  data.seated = path.join(scratch, 'seated.txt');
  fs.writeFileSync(data.empty, tables.join('\n') + '\n');
  fs.writeFileSync(data.seated, [...tables, 'seat 2001 3 Rosie 2'].join('\n') + '\n');
  await startNats();
  await load(data.empty);
  browser = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: findProgram(['chromium', 'chromium-browser']),
    headless: true,
    // The casino's CA is the test's own: the browser is told to accept the server's certificate.
    ignoreHTTPSErrors: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'],
    viewport: {width: 1000, height: 700},
    deviceScaleFactor: 1,
  });
});

after(async () => {
  if (browser) await browser.close();
  await stopNats();
  if (web) web.kill('SIGTERM');
  if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
});

// The page on a fixed clock (nothing on the floor moves but what the casino changes), connected as `user`.
async function openLivePage(user, pass, staleAfter = undefined) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(`${baseUrl}?start=manual&clock=manual&embed`);
  await page.evaluate(async (casino) => {
    window.connections = [];
    await zelPage.start({casino});
    zelPage.lobby.on('connectionChanged', (event) => window.connections.push(event.value));
    zelPage.lobby.process(0);
    zelPage.lobby.process(1000);
  }, {url: `wss://127.0.0.1:${wsPort}`, casino: 'zel_demo', user, pass, staleAfter});
  return page;
}

// The lobby's turn at the fixed time, then its frame, as a compact fingerprint of every pixel.
async function frame(page) {
  return page.evaluate(() => {
    const lobby = zelPage.lobby;
    lobby.process(1000);
    const rgba = lobby.renderView();
    const words = new Uint32Array(rgba.buffer, rgba.byteOffset, rgba.length / 4);
    let text = '';
    for (let i = 0; i < words.length; i += 1) text += String.fromCharCode(words[i] & 0xffff, words[i] >>> 16);
    return text;
  });
}

async function status(page) {
  return page.evaluate(() => zelPage.lobby.status());
}

// Polls `check` until it holds; the time it took, or a failure after `ms`.
async function within(ms, what, check) {
  const start = Date.now();
  for (;;) {
    if (await check()) return Date.now() - start;
    if (Date.now() - start > ms) throw new Error(`${what} did not happen within ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

test('a seat written by zel-casino load shows on the live page within a second, and goes again', async (t) => {
  const page = await openLivePage('lobby_zel_demo', lobbyPassword);
  await within(5000, 'the first read', async () => {
    const s = await status(page);
    return s.connected && (await page.evaluate(() => zelPage.lobby.registeredTables())).split('\t').includes('2001');
  });
  const empty = await frame(page);
  await load(data.seated);
  const seatedAfter = await within(1000, 'the seat on the floor', async () => (await frame(page)) !== empty);
  assert.ok(seatedAfter <= 1000);
  t.diagnostic(`the seat showed ${seatedAfter} ms after the write`);
  const s = await status(page);
  assert.equal(s.networked, true);
  assert.equal(s.server, `wss://127.0.0.1:${wsPort}`);
  assert.equal(s.valuesRefused, 0);
  assert.ok(s.lastUpdateAgeMs >= 0 && s.lastUpdateAgeMs < 5000, `last update ${s.lastUpdateAgeMs} ms ago`);
  const seated = await frame(page);
  // Back to nobody seated: the floor is the empty one again, pixel for pixel.
  await load(data.empty);
  await within(1000, 'the seat emptied', async () => (await frame(page)) === empty);
  // And seated again: the same picture as the first time.
  await load(data.seated);
  await within(1000, 'the seat again', async () => (await frame(page)) === seated);
  await page.evaluate(() => zelPage.lobby.destroy());
  await page.close();
});

test('the reconnect marker shows while the server is away and goes when it is back', async () => {
  const page = await openLivePage('lobby_zel_demo', lobbyPassword);
  await within(5000, 'the first read', async () => (await status(page)).connected);
  const live = await frame(page);
  await stopNats();
  await within(5000, 'the marker', async () => (await frame(page)) !== live);
  assert.equal((await status(page)).connected, false);
  assert.deepEqual(await page.evaluate(() => window.connections), [0]);
  await startNats();
  // The client tries again with a growing wait (at most a few seconds here), then reads the stream anew.
  await within(15000, 'the marker going', async () => (await frame(page)) === live);
  const s = await status(page);
  assert.equal(s.connected, true);
  assert.deepEqual(await page.evaluate(() => window.connections), [0, 1]);
  await page.evaluate(() => zelPage.lobby.destroy());
  await page.close();
});

test('the WebSocket listener admits only the lobby user, and no password shows', async () => {
  const feedPassword = /^password = (.*)$/m.exec(fs.readFileSync(path.join(config, 'feed.creds'), 'utf8'))[1];
  const page = await openLivePage('feed_zel_demo', feedPassword);
  await within(5000, 'the refusal', async () => {
    await frame(page);
    return (await page.evaluate(() => window.connections)).includes(0);
  });
  const s = await status(page);
  assert.equal(s.connected, false);
  assert.match(s.lastError, /cannot connect to wss:\/\/127\.0\.0\.1:\d+/);
  assert.ok(!s.lastError.includes(feedPassword), 'the status names the password');
  const logged = await page.evaluate(() => document.body.innerText);
  assert.ok(!logged.includes(feedPassword), 'the page shows the password');
  await page.evaluate(() => zelPage.lobby.destroy());
  await page.close();
});

test('a feed whose heartbeat goes quiet marks the casino out of date until it beats again', async () => {
  const page = await openLivePage('lobby_zel_demo', lobbyPassword, 2);
  await within(5000, 'the first read', async () => (await status(page)).connected);
  const serve = (ms) => run(tool, ['serve', '--settings', path.join(config, 'feed.settings'), '--data', data.empty,
    '--heartbeat', '1', '--rate', '0.01', '--for', String(ms)]);
  const beating = serve(2500);
  await within(3000, 'a heartbeat', async () => (await status(page)).lastUpdateAgeMs >= 0);
  await beating;
  assert.equal((await status(page)).stale, false);
  // Two seconds without a beat, judged once a second.
  await within(4500, 'the out-of-date mark', async () => (await status(page)).stale);
  const again = serve(1500);
  await within(3000, 'the mark going', async () => !(await status(page)).stale);
  await again;
  await page.evaluate(() => zelPage.lobby.destroy());
  await page.close();
});
