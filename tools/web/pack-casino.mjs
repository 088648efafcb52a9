#!/usr/bin/env node
// Packs a casino folder (scripts, pictures, sounds, data) into one bundle the
// page loads in a single request: "ZELBUNDLE1\n", the index's length as a
// 32-bit little-endian number, the index as JSON ([{path, size}], paths
// relative to the folder with '/'), then every file's bytes in index order.
import fs from 'node:fs';
import path from 'node:path';

const usage = 'usage: pack-casino.mjs CASINO_DIR OUTPUT.bundle';
const args = process.argv.slice(2);
if (args[0] === '--help' || args[0] === '-h') {
  console.log(usage);
  process.exit(0);
}
if (args[0] === '--version') {
  console.log('pack-casino 1');
  process.exit(0);
}
if (args.length !== 2) {
  console.error(usage);
  process.exit(2);
}
const [dir, out] = args;

function walk(folder, prefix, found) {
  for (const entry of fs.readdirSync(folder, {withFileTypes: true}).sort((a, b) => a.name.localeCompare(b.name))) {
    if (entry.name.startsWith('.')) continue;  // build stamps
    const full = path.join(folder, entry.name);
    const rel = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) walk(full, rel, found);
    else if (entry.isFile()) found.push({full, rel});
  }
  return found;
}

let files;
try {
  files = walk(dir, '', []);
} catch (error) {
  console.error(`${dir}: error: cannot read the casino folder (${error.code || error.message})`);
  process.exit(1);
}
const contents = files.map((f) => fs.readFileSync(f.full));
const index = Buffer.from(JSON.stringify(files.map((f, i) => ({path: f.rel, size: contents[i].length}))));
const length = Buffer.alloc(4);
length.writeUInt32LE(index.length);
fs.mkdirSync(path.dirname(out), {recursive: true});
try {
  fs.writeFileSync(out, Buffer.concat([Buffer.from('ZELBUNDLE1\n'), length, index, ...contents]));
} catch (error) {
  console.error(`${out}: error: cannot write the bundle (${error.code || error.message})`);
  process.exit(1);
}
