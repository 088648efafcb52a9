// The page's static server (tools/web/serve.mjs): what it serves, what it
// refuses (paths outside its folder, other methods), gzip, and its usage.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import zlib from 'node:zlib';

const serve = path.join(path.dirname(new URL(import.meta.url).pathname), '../../tools/web/serve.mjs');
let scratch;
let server;
let port;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zel-serve-'));
  fs.mkdirSync(path.join(scratch, 'site/sub'), {recursive: true});
  fs.writeFileSync(path.join(scratch, 'site/index.html'), '<p>page</p>');
  fs.writeFileSync(path.join(scratch, 'site/sub/lobby.wasm'), Buffer.alloc(1000, 7));
  fs.writeFileSync(path.join(scratch, 'secret.txt'), 'outside');
  server = spawn(process.execPath, [serve, '--port', '0', path.join(scratch, 'site')], {stdio: ['ignore', 'pipe', 'inherit']});
  port = await new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /serving http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
    if (m) resolve(Number(m[1]));
  }));
});

after(() => {
  server.kill('SIGTERM');
  fs.rmSync(scratch, {recursive: true, force: true});
});

function get(rawPath, {method = 'GET', headers = {}} = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({host: '127.0.0.1', port, path: rawPath, method, headers}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}));
    });
    request.on('error', reject);
    request.end();
  });
}

test('serves the folder\'s files with their types, index.html for a folder', async () => {
  const page = await get('/');
  assert.equal(page.status, 200);
  assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal(String(page.body), '<p>page</p>');
  const wasm = await get('/sub/lobby.wasm');
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.equal(wasm.body.length, 1000);
  const head = await get('/sub/lobby.wasm', {method: 'HEAD'});
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], '1000');
  assert.equal(head.body.length, 0);
});

test('gzips for a browser that accepts it and names the file\'s own size', async () => {
  const zipped = await get('/sub/lobby.wasm', {headers: {'Accept-Encoding': 'gzip, deflate'}});
  assert.equal(zipped.headers['content-encoding'], 'gzip');
  assert.equal(zipped.headers['x-content-length'], '1000');
  assert.deepEqual(zlib.gunzipSync(zipped.body), Buffer.alloc(1000, 7));
});

test('nothing outside the folder, nothing that is not there, only GET and HEAD', async () => {
  for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/sub/%2e%2e/%2e%2e/secret.txt', '/%00', '/nothing', '/%E0%A4%A']) {
    assert.equal((await get(p)).status, 404, p);
  }
  assert.equal((await get('/', {method: 'POST'})).status, 405);
});

test('bad usage exits with 2, a missing folder is named', () => {
  assert.equal(spawnSync(process.execPath, [serve]).status, 2);
  assert.equal(spawnSync(process.execPath, [serve, '--port', 'x', '.']).status, 2);
  const missing = spawnSync(process.execPath, [serve, path.join(scratch, 'none')], {encoding: 'utf8'});
  assert.equal(missing.status, 1);
  assert.match(missing.stderr, /none: error: not a folder/);
  assert.equal(spawnSync(process.execPath, [serve, '--help']).status, 0);
});
