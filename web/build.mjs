// build.mjs -- finishes the page in a build folder (node web/build.mjs DIR): writes into its
// page.js the data files and sizes for the progress line, and into its sw.js the build's
// version and each file's hash (what a new version's worker must fetch again); deflates the
// icons harder than the icon tool does (zopflipng); then puts beside each file its compressed
// forms (`x.br`, `x.gz`) for the servers to send, where they are worth it.
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {join, relative} from 'node:path';
import {brotliCompressSync, constants} from 'node:zlib';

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

// The icons deflated again at the most thorough settings, their pixels unchanged.
for (const f of files(dir).filter((f) => f.endsWith('.png'))) {
  execFileSync('zopflipng', ['-y', join(dir, f), join(dir, f)], {stdio: 'ignore'});
}

// What the service worker keeps for offline play: everything but itself and what only
// installing the game shows (the manifest's large icons and screenshots, which the browser
// fetches for its install sheet and home screen).
const forInstalling = (f) => f.startsWith('screenshot-') || f === 'icon-512.png' || f === 'icon-maskable-512.png';
const all = files(dir).filter((f) => f !== 'sw.js' && !forInstalling(f));
const loaded = all.filter((f) => f.startsWith('data/') || f === 'yatai-crane.wasm');
fill('page.js', {
  data: loaded.filter((f) => f.startsWith('data/')).map((f) => f.slice('data/'.length)),
  sizes: Object.fromEntries(loaded.map((f) => [f, statSync(join(dir, f)).size])),
});

// Each file's hash (the page's address is its index.html), and the build's over them all.
const hashOf = (f) => createHash('sha256').update(readFileSync(join(dir, f))).digest('hex').slice(0, 16);
const hashes = Object.fromEntries([['./', hashOf('index.html')], ...all.map((f) => [f, hashOf(f)])]);
const version = createHash('sha256').update(JSON.stringify(hashes)).digest('hex').slice(0, 16);
fill('sw.js', {version, files: hashes});

// The compressed forms: gzip for every browser (zopfli's, a twentieth smaller than zlib's
// best), brotli where the request accepts it. Each is kept only where it saves at least a
// twentieth of what it would replace (not for the icons, which are compressed already).
for (const f of files(dir)) {
  const body = readFileSync(join(dir, f));
  const gz = execFileSync('zopfli', ['-c', join(dir, f)], {maxBuffer: 1 << 26});
  if (gz.length > body.length * 0.95) continue;
  writeFileSync(join(dir, f + '.gz'), gz);
  const br = brotliCompressSync(body, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
    [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
  }});
  if (br.length <= gz.length * 0.95) writeFileSync(join(dir, f + '.br'), br);
}
