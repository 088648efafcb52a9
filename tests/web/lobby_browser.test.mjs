// The lobby's page in a real headless Chromium: the demo tour played through
// window.zel matches zel-session's snapshots pixel for pixel; real mouse and
// key events on the canvas start a game (zel-start-game); ?embed places the
// lobby alone at the top-left.
//
// env: ZEL_WEB_SITE (the wasm build's web/site), ZEL_SESSION (a native
// zel-session), ZEL_DEMO_DIR (the demo casino for it), ZEL_TOUR (the session).
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {chromium} from 'playwright-core';

import {readPng} from './png.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = process.env.ZEL_WEB_SITE;
const tour = process.env.ZEL_TOUR || path.join(here, '../../demo/sessions/tour.session');
for (const name of ['ZEL_WEB_SITE', 'ZEL_SESSION', 'ZEL_DEMO_DIR']) {
  if (!process.env[name]) throw new Error(`${name} is not set`);
}

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('chromium is not on PATH');
}

let server;
let baseUrl;
let browser;
let scratch;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zel-web-'));
  server = spawn(process.execPath, [path.join(here, '../../tools/web/serve.mjs'), site], {stdio: ['ignore', 'pipe', 'inherit']});
  baseUrl = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /serving (http:\/\/\S+)/.exec(text);
      if (match) resolve(match[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  // A fresh profile folder for every run (playwright passes it as --user-data-dir).
  browser = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: findChromium(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--force-color-profile=srgb',
      '--autoplay-policy=no-user-gesture-required'],
    viewport: {width: 1000, height: 700},
    deviceScaleFactor: 1,
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
  if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
});

// The session's lines as steps for the page: the answers before the first
// `init` become the page-fed casino's answers at start; that `init` is the start.
function tourSteps(text) {
  const unescape = (s) => s.replace(/\\(.)/g, (m, c) => ({t: '\t', n: '\n', s: ' ', '\\': '\\'})[c] ?? m);
  const steps = [];
  const feed = {users: {}, tableinfo: {}};
  let started = false;
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const fields = line.split(/\s+/);
    const [command] = fields;
    const rest = (n) => unescape(line.split(/\s+/).slice(n).join(' '));
    if (command === 'answer' && !started) feed[fields[1]][unescape(fields[2])] = rest(3);
    else if (command === 'init' && !started) started = true;
    else steps.push({command, fields: fields.slice(1), text: command === 'answer' ? rest(3) : rest(1)});
  }
  return {feed, steps};
}

async function openPage(query) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(`${baseUrl}?${query}`);
  return page;
}

test('the demo tour in the browser equals zel-session\'s snapshots', async () => {
  const snapshots = path.join(scratch, 'native');
  fs.mkdirSync(snapshots);
  execFileSync(process.env.ZEL_SESSION, ['--root', process.env.ZEL_DEMO_DIR, tour], {cwd: snapshots, stdio: ['ignore', 'ignore', 'inherit']});
  const {feed, steps} = tourSteps(fs.readFileSync(tour, 'utf8'));
  const page = await openPage('start=manual&clock=manual');
  const frames = await page.evaluate(async ({feed, steps}) => {
    await zelPage.start({casino: 'feed', feed});
    const lobby = zelPage.lobby;
    let now = 0;
    const shots = {};
    lobby.process(now);
    for (const {command, fields, text} of steps) {
      if (command === 'advance') now += Number(fields[0]);
      else if (command === 'move' || command === 'down' || command === 'up') lobby.pointer(command, +fields[0], +fields[1]);
      else if (command === 'init') Number(fields[0]) === 0 ? lobby.rest() : lobby.activate(Number(fields[0]));
      else if (command === 'tables') lobby.feedEvent('tables', text);
      else if (command === 'jackpots') lobby.feedEvent('jackpots', text);
      else if (command === 'answer') lobby.feedAnswer(fields[0], fields[1].replace(/\\t/g, '\t'), text);
      else if (command === 'snapshot') {
        const bytes = lobby.render();
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        shots[fields[0]] = btoa(text);
      }
      else if (command !== 'paint') throw new Error('the tour has a line the test does not play: ' + command);
      lobby.process(now);
    }
    return shots;
  }, {feed, steps});
  const names = Object.keys(frames);
  assert.deepEqual(names, ['tour-room.png', 'tour-dialog.png', 'tour-resting.png', 'tour-salon.png']);
  for (const name of names) {
    frames[name] = Buffer.from(frames[name], 'base64');
    const native = readPng(fs.readFileSync(path.join(snapshots, name)));
    assert.equal(native.width * native.height * 4, frames[name].length, name);
    let differing = 0;
    const examples = [];
    for (let i = 0; i < native.rgba.length; i += 4) {
      const a = native.rgba.subarray(i, i + 3);
      const b = frames[name].subarray(i, i + 3);
      if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) {
        if (++differing <= 5) examples.push(`(${(i / 4) % native.width}, ${Math.floor(i / 4 / native.width)}): ${[...a]} here ${[...b]}`);
      }
    }
    if (differing > 0 && process.env.ZEL_WEB_KEEP) fs.writeFileSync(path.join(process.env.ZEL_WEB_KEEP, name + '.rgba'), frames[name]);
    assert.equal(differing, 0, `${name}: ${differing} pixels differ from zel-session's, e.g. ${examples.join('; ')}`);
  }
  await page.close();
});

// The demo floor's table 2001 and its dialog's seat 3, in lobby pixels (the tour's own places).
const TABLE = {x: 170, y: 280};
const SEAT = {x: 400, y: 290};

async function startedGames(page) {
  return page.evaluate(() => window.startGames);
}

async function openFedLobby() {
  const page = await openPage('start=manual&clock=manual&embed');
  const {feed} = tourSteps(fs.readFileSync(tour, 'utf8'));
  await page.evaluate(async (feed) => {
    window.startGames = [];
    window.addEventListener('zel-start-game', (event) => window.startGames.push(event.detail));
    await zelPage.start({casino: 'feed', feed});
    window.zelNow = 0;
    zelPage.lobby.process(0);
    zelPage.update();
  }, feed);
  return page;
}

async function advance(page, ms) {
  await page.evaluate((ms) => {
    window.zelNow += ms;
    zelPage.lobby.process(window.zelNow);
    zelPage.update();
  }, ms);
}

test('real mouse clicks on a table and a seat raise zel-start-game', async () => {
  const page = await openFedLobby();
  // ?embed: one CSS pixel per lobby pixel from the page's top-left corner.
  const box = await page.locator('#lobby').boundingBox();
  assert.deepEqual(box, {x: 0, y: 0, width: 800, height: 465});
  await page.mouse.move(TABLE.x, TABLE.y);
  await advance(page, 400);
  await page.mouse.click(TABLE.x, TABLE.y);
  await advance(page, 400);
  await page.mouse.click(SEAT.x, SEAT.y);
  await advance(page, 100);
  assert.deepEqual((await startedGames(page)).map((g) => g.text), ['/TABLE:2001 /SEAT:3']);
  assert.match(await page.locator('#start-game').textContent(), /StartGame \d+ \/TABLE:2001 \/SEAT:3/);
  await page.evaluate(() => zelPage.lobby.destroy());
  await page.close();
});

test('Tab and Enter reach the same game as the mouse', async () => {
  const page = await openFedLobby();
  await page.locator('#lobby').focus();
  // Tab moves over the floor's items in reading order until table 2001 (under the tour's point) has the focus.
  const onTable = () => page.evaluate(({x, y}) => {
    const r = zelPage.focus && zelPage.focus.rect;
    return !!r && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  }, TABLE);
  for (let i = 0; i < 20 && !(await onTable()); ++i) {
    await page.keyboard.press('Tab');
    await advance(page, 50);
  }
  assert.ok(await onTable(), 'Tab never reached table 2001');
  assert.match(await page.locator('#lobby').getAttribute('aria-label'), /table/);
  await page.keyboard.press('Enter');
  await advance(page, 400);
  // A digit puts the focus on that seat of the dialog, Enter takes it.
  await page.keyboard.press('3');
  await advance(page, 100);
  await page.keyboard.press('Enter');
  await advance(page, 100);
  const games = await startedGames(page);
  assert.deepEqual(games.map((g) => g.text), ['/TABLE:2001 /SEAT:3']);
  await page.evaluate(() => zelPage.lobby.destroy());
  await page.close();
});

test('sound starts with the first key, through the worklet, and M mutes it', async () => {
  const page = await openPage('embed');
  await page.evaluate(async () => {
    await zelPage.ready;  // not the lobby itself: the page would serialise the whole module
  });
  assert.equal(await page.evaluate(() => zelPage.audio.started), false);
  await page.locator('#lobby').focus();
  await page.keyboard.press('Shift');
  await page.waitForFunction(() => zelPage.audio.produced > zelPage.audio.context.sampleRate / 2, null, {timeout: 10000});
  // The lobby's sounds start with its first turns, which a loaded machine runs late: silence until then.
  const heard = await page.waitForFunction(() => zelPage.audio.peak > 0, null, {timeout: 10000}).then(() => true,
      () => false);
  const audio = await page.evaluate(() => ({state: zelPage.audio.context.state, worklet: !!zelPage.audio.node.port}));
  assert.deepEqual(audio, {state: 'running', worklet: true});
  assert.ok(heard, 'the lobby\'s sound reached the worklet silent for 10 s');
  assert.equal(await page.evaluate(() => zelPage.lobby.sound()), true);
  await page.keyboard.press('m');
  assert.equal(await page.evaluate(() => zelPage.lobby.sound()), false);
  await page.close();
});

test('a broken casino bundle is refused with a reason, a missing room is a notice, and the page starts again', async () => {
  const page = await openPage('start=manual&clock=manual');
  const header = (index) => {
    const json = Buffer.from(JSON.stringify(index));
    const length = Buffer.alloc(4);
    length.writeUInt32LE(json.length);
    return Buffer.concat([Buffer.from('ZELBUNDLE1\n'), length, json]);
  };
  const bundles = [
    [Buffer.from('not a bundle at all'), /not a casino bundle/],
    [Buffer.concat([Buffer.from('ZELBUNDLE1\n'), Buffer.from([0xff, 0xff, 0xff, 0x7f])]), /cut short/],
    [header({path: 'x'}), /index unreadable/],
    [header([{path: '../escape.txt', size: 0}]), /bad entry/],
    [header([{path: 'scripts/room.dsc', size: 1000}]), /bad entry/],
    [header([{path: 'a', size: -1}]), /bad entry/],
  ];
  for (const [body, reason] of bundles) {
    await page.route('**/casino.bundle', (route) => route.fulfill({body}));
    const error = await page.evaluate(() => zel.createLobby({casino: 'none'}).then(() => 'started', (e) => e.message));
    assert.match(error, reason);
    await page.unroute('**/casino.bundle');
  }
  // A casino without its room script: the lobby starts on an empty floor and says which file it missed.
  await page.route('**/casino.bundle', (route) => route.fulfill({body: header([{path: 'data/readme.txt', size: 0}])}));
  const notices = await page.evaluate(async () => {
    const lobby = await zel.createLobby({casino: 'none'});
    const seen = [];
    lobby.on('notice', (event) => seen.push(event.text));
    lobby.destroy();
    return seen;
  });
  assert.equal(notices.length, 1);
  assert.match(notices[0], /room\.dsc/i);
  await page.unroute('**/casino.bundle');
  // The real bundle still starts a lobby on the same page.
  assert.equal(await page.evaluate(async () => {
    const lobby = await zel.createLobby({casino: 'none'});
    const size = lobby.render().length;
    lobby.destroy();
    return size;
  }), 800 * 465 * 4);
  await page.close();
});
