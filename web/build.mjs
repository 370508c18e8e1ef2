// build.mjs -- finishes the page in a build folder (node web/build.mjs DIR): writes into its
// page.js the data files and sizes for the progress line, and into its sw.js the build's
// version (a hash of every file) and the list of files to keep offline.
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {join, relative} from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node web/build.mjs DIR');
  process.exit(2);
}

function files(at) {
  return readdirSync(at).sort().flatMap((name) => {
    const path = join(at, name);
    return statSync(path).isDirectory() ? files(path) : [relative(dir, path)];
  });
}

function fill(name, value) {
  const path = join(dir, name);
  const text = readFileSync(path, 'utf8');
  const filled = text.replace(/\/\*BUILD\*\/.*\/\*END\*\//, JSON.stringify(value));
  if (filled === text) throw new Error(`${name} has no build placeholder`);
  writeFileSync(path, filled);
}

const all = files(dir).filter((f) => f !== 'sw.js');
const loaded = all.filter((f) => f.startsWith('data/') || f === 'yatai-crane.wasm');
fill('page.js', {
  data: loaded.filter((f) => f.startsWith('data/')).map((f) => f.slice('data/'.length)),
  sizes: Object.fromEntries(loaded.map((f) => [f, statSync(join(dir, f)).size])),
});

const hash = createHash('sha256');
for (const f of all) hash.update(f).update(readFileSync(join(dir, f)));
fill('sw.js', {version: hash.digest('hex').slice(0, 16), files: ['./', ...all]});
