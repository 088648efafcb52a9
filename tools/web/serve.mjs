#!/usr/bin/env node
// A tiny static file server for the lobby's page: serves one folder on a
// loopback port (0: any free one) and prints "serving http://127.0.0.1:PORT/".
// Runs in the foreground until stopped.
//   serve.mjs [--port N] [--host 127.0.0.1] FOLDER
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const usage = 'usage: serve.mjs [--port N] [--host ADDRESS] FOLDER';
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
  '.data': 'application/octet-stream', '.bundle': 'application/octet-stream',
};

function parse(argv) {
  const options = {port: 0, host: '127.0.0.1', root: null};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--help' || a === '-h') {
      console.log(usage);
      process.exit(0);
    } else if (a === '--version') {
      console.log('serve 1');
      process.exit(0);
    } else if (a === '--port' && i + 1 < argv.length && /^\d+$/.test(argv[i + 1])) {
      options.port = Number(argv[++i]);
    } else if (a === '--host' && i + 1 < argv.length) {
      options.host = argv[++i];
    } else if (!a.startsWith('-') && options.root === null) {
      options.root = a;
    } else {
      return null;
    }
  }
  return options.root === null || options.port > 65535 ? null : options;
}

const options = parse(process.argv.slice(2));
if (!options) {
  console.error(usage);
  process.exit(2);
}
const root = path.resolve(options.root);
if (!fs.existsSync(root) || !fs.statSync(root).isDirectory()) {
  console.error(`${options.root}: error: not a folder`);
  process.exit(1);
}

// The file a URL names inside the root, or null (outside it, or not a file).
function fileFor(url) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (pathname.includes('\0')) return null;
  let file = path.join(root, pathname);
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    if (fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    return fs.statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

const server = http.createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  const file = fileFor(request.url);
  if (!file) {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
  const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') && path.extname(file) !== '.png';
  if (gzip) {
    headers['Content-Encoding'] = 'gzip';
    headers['X-Content-Length'] = fs.statSync(file).size;
  } else {
    headers['Content-Length'] = fs.statSync(file).size;
  }
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  const stream = fs.createReadStream(file);
  stream.on('error', () => response.destroy());
  (gzip ? stream.pipe(zlib.createGzip({level: 6})) : stream).pipe(response);
});
server.on('error', (error) => {
  console.error(`serve: error: ${error.message}`);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const {port} = server.address();
  console.log(`serving http://${options.host}:${port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
