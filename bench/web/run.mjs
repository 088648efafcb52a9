#!/usr/bin/env node
// The browser benchmark: start-up and frame time of the demo casino in headless
// Chromium (through window.zel) beside the native lobby (web_frame_time) in the
// same run, and the page's sizes plain and gzipped. Prints a Markdown table.
//   run.mjs --site WEB_SITE --native WEB_FRAME_TIME --root DEMO_CASINO [--frames N]
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {createRequire} from 'node:module';

const here = path.dirname(new URL(import.meta.url).pathname);
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const {chromium} = require('playwright-core');

const usage = 'usage: run.mjs --site WEB_SITE --native WEB_FRAME_TIME --root DEMO_CASINO [--frames N]';
const args = {frames: '600'};
const argv = process.argv.slice(2);
if (argv.includes('--help')) {
  console.log(usage);
  process.exit(0);
}
for (let i = 0; i < argv.length; i += 2) {
  const key = argv[i].replace(/^--/, '');
  if (!['site', 'native', 'root', 'frames'].includes(key) || argv[i + 1] === undefined) {
    console.error(usage);
    process.exit(2);
  }
  args[key] = argv[i + 1];
}
if (!args.site || !args.native || !args.root) {
  console.error(usage);
  process.exit(2);
}
const frames = Number(args.frames);

const native = JSON.parse(execFileSync(args.native, ['--root', args.root, '--frames', String(frames)], {encoding: 'utf8'}));

const server = spawn(process.execPath, [path.join(here, '../../tools/web/serve.mjs'), args.site], {stdio: ['ignore', 'pipe', 'inherit']});
const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /serving (\S+)/.exec(String(d));
  if (m) resolve(m[1]);
}));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zel-web-bench-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim(),
  headless: true,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = await browser.newPage();
const navigated = performance.now();
await page.goto(`${url}?start=manual&clock=manual`);
const web = await page.evaluate(async (frames) => {
  const start = performance.now();
  await zelPage.start();
  const lobby = zelPage.lobby;
  lobby.process(0);
  lobby.render();
  const startup = performance.now() - start;
  // As the native side: process and render into the module's frame; then the API's render(), which also copies it out.
  const run = (from, render) => {
    const times = [];
    for (let i = from; i < from + frames; ++i) {
      const before = performance.now();
      lobby.process(i * 16);
      render();
      times.push(performance.now() - before);
    }
    const mean = times.reduce((a, b) => a + b, 0) / frames;
    times.sort((a, b) => a - b);
    return [mean, times[frames >> 1]];
  };
  const [mean, median] = run(1, () => lobby.M._zel_web_render());
  const [apiMean, apiMedian] = run(frames + 1, () => lobby.render());
  return {startup_ms: startup, frame_mean_ms: mean, frame_median_ms: median, api_mean_ms: apiMean,
    api_median_ms: apiMedian};
}, frames);
const pageStartup = performance.now() - navigated;
await browser.close();
server.kill('SIGTERM');
fs.rmSync(profile, {recursive: true, force: true});

const size = (file) => {
  const bytes = fs.readFileSync(path.join(args.site, file));
  return [bytes.length, zlib.gzipSync(bytes, {level: 6}).length];
};
const fmt = (n) => n.toFixed(3);
const lines = [
  `| measure | native | Chromium | ratio |`,
  `| --- | ---: | ---: | ---: |`,
  `| frame, mean (ms) | ${fmt(native.frame_mean_ms)} | ${fmt(web.frame_mean_ms)} | ${(web.frame_mean_ms / native.frame_mean_ms).toFixed(2)} |`,
  `| frame, median (ms) | ${fmt(native.frame_median_ms)} | ${fmt(web.frame_median_ms)} | |`,
  `| frame through lobby.render() (a copy of the frame), mean (ms) | | ${fmt(web.api_mean_ms)} | |`,
  `| frame through lobby.render(), median (ms) | | ${fmt(web.api_median_ms)} | |`,
  `| start-up to the first frame (ms) | ${native.startup_ms.toFixed(1)} | ${web.startup_ms.toFixed(1)} | |`,
  `| page load to the first frame (ms) | | ${pageStartup.toFixed(1)} | |`,
  '',
  `| file | bytes | gzipped |`,
  `| --- | ---: | ---: |`,
];
for (const file of ['lobby.wasm', 'lobby.data', 'lobby.js', 'zel.js', 'host.js', 'nats-bridge.js', 'casino/demo/casino.bundle']) {
  const [plain, gz] = size(file);
  lines.push(`| ${file} | ${plain} | ${gz} |`);
}
console.log(`${frames} frames of 16 ms each (${native.changed} of them changed natively), the demo casino with the local casino, on ${os.cpus()[0].model} (${os.cpus().length} cores)\n`);
console.log(lines.join('\n'));
