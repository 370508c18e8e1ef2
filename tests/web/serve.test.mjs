// The page's server and what a visit downloads: each file's compressed form as the request
// accepts it, revalidation, nothing outside the folder and no listings; a first visit moves
// every file once, and a new build moves only what changed.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {createHash} from 'node:crypto';
import {cpSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {createServer, request} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {accepted, files} from '../../web/serve.mjs';
import {launchProfile, open, root} from './helpers.mjs';

const script = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));

// Serves `dir` on a free port of this machine, logging each request and its answer.
async function serving(t, dir) {
  const log = [];
  const handler = files(dir);
  const server = createServer((req, res) => {
    res.on('finish', () => log.push({url: req.url, status: res.statusCode}));
    handler(req, res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  t.after(() => new Promise((ok) => server.close(ok)));
  return {url: `http://127.0.0.1:${server.address().port}/`, log};
}

// A request and its answer as sent (compressed bodies left so).
function get(url, headers = {}, method = 'GET') {
  return new Promise((ok, fail) => {
    const req = request(url, {headers, method}, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => ok({status: res.statusCode, headers: res.headers, body: Buffer.concat(parts)}));
    });
    req.on('error', fail);
    req.end();
  });
}

test('Accept-Encoding is read with its weights', () => {
  for (const [header, want] of [
    ['gzip, deflate, br, zstd', ['br', 'gzip']],
    ['gzip', ['gzip']],
    ['br;q=0, gzip;q=0.5', ['gzip']],
    ['BR', ['br']],
    ['*', ['br', 'gzip']],
    ['*;q=0, gzip', ['gzip']],
    ['identity', []],
    ['', []],
    [undefined, []],
    ['gzip;q=nope', []],
  ]) assert.deepEqual(accepted(header), want, String(header));
});

test('the server sends the compressed form the request takes, revalidates by hash, and shows nothing else', async (t) => {
  const {url} = await serving(t, root);
  const wasm = readFileSync(join(root, 'yatai-crane.wasm'));
  for (const [ask, encoding, undo] of [
    ['br, gzip', 'br', brotliDecompressSync],
    ['gzip', 'gzip', gunzipSync],
    ['br;q=0, gzip', 'gzip', gunzipSync],
    ['identity', undefined, (b) => b],
  ]) {
    const r = await get(url + 'yatai-crane.wasm', {'accept-encoding': ask});
    assert.equal(r.status, 200, ask);
    assert.equal(r.headers['content-encoding'], encoding, ask);
    assert.equal(r.headers['content-type'], 'application/wasm');
    assert.equal(r.headers['cache-control'], 'no-cache');
    assert.equal(r.headers['vary'], 'Accept-Encoding');
    assert.ok(undo(r.body).equals(wasm), ask);
  }
  // The icons are compressed already: sent as they are.
  const icon = await get(url + 'icon-192.png', {'accept-encoding': 'br, gzip'});
  assert.equal(icon.headers['content-encoding'], undefined);

  const page = await get(url, {'accept-encoding': 'gzip'});
  assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
  const tag = page.headers['etag'];
  const again = await get(url, {'accept-encoding': 'gzip', 'if-none-match': tag});
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  // Another form is another tag.
  const br = await get(url, {'accept-encoding': 'br', 'if-none-match': tag});
  assert.equal(br.status, 200);
  assert.notEqual(br.headers['etag'], tag);
  const head = await get(url + 'page.js', {'accept-encoding': 'identity'}, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers['content-length']), readFileSync(join(root, 'page.js')).length);

  for (const [path, status] of [
    ['data/', 404], ['data', 404], ['data/fonts/', 404], ['nothing-here.js', 404],
    ['%2e%2e/CMakeCache.txt', 404], ['data/..%2f..%2fweb-cmake/CMakeCache.txt', 404],
    ['.hidden', 404], ['page.js%00.png', 404], ['%E0%A4%A', 400],
  ]) assert.equal((await get(url + path)).status, status, path);
  assert.equal((await get(url + 'page.js', {}, 'POST')).status, 405);
});

test('no link leads out of the folder', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-serve-'));
  t.after(() => rmSync(dir, {recursive: true, force: true}));
  writeFileSync(join(dir, 'index.html'), 'in');
  symlinkSync('/etc/hostname', join(dir, 'out.txt'));
  symlinkSync(join(dir, 'index.html'), join(dir, 'in.html'));
  const {url} = await serving(t, dir);
  assert.equal((await get(url + 'out.txt')).status, 404);
  assert.equal((await get(url + 'in.html')).status, 200);
});

test('the server says which addresses it serves on', async () => {
  const lines = (args) => new Promise((ok, fail) => {
    const p = spawn(process.execPath, [script, root, '--port', '0', ...args]);
    let out = '';
    p.stdout.on('data', (d) => {
      out += d;
      // The listing is written at once, in one go.
      setTimeout(() => p.kill(), 200);
    });
    p.on('exit', () => ok(out.trim().split('\n')));
    p.on('error', fail);
  });
  const local = await lines([]);
  assert.match(local[0], /^Serving .* on http:\/\/127\.0\.0\.1:\d+\/ \(this machine only\)$/);
  const lan = await lines(['--lan']);
  assert.match(lan[0], /every IPv4 interface of this machine \(0\.0\.0\.0:\d+\)/);
  const port = lan[0].match(/0\.0\.0\.0:(\d+)/)[1];
  assert.ok(lan.some((l) => l.includes(`http://127.0.0.1:${port}/ (lo)`)), lan.join('\n'));
  assert.ok(lan.slice(1).every((l) => /^ {2}http:\/\/[\d.]+:\d+\/ \(.+\)$/.test(l)), lan.join('\n'));
});

// Waits until the worker keeps exactly one build, the one named.
async function keeps(page, version) {
  for (let wait = 0; ; wait += 100) {
    const names = await page.evaluate(async () => (await caches.keys()).join());
    if (names === 'yatai-crane-' + version) return;
    assert.ok(wait < 20000, `the worker keeps ${names}, not ${version}`);
    await page.waitForTimeout(100);
  }
}

test('a first visit moves every file once, and a new build only what changed', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'yatai-serve-'));
  const profile = mkdtempSync(join(tmpdir(), 'yatai-web-'));
  cpSync(root, dir, {recursive: true});
  const context = await launchProfile(profile);
  t.after(async () => {
    await context.close();
    rmSync(dir, {recursive: true, force: true});
    rmSync(profile, {recursive: true, force: true});
  });
  const {url, log} = await serving(t, dir);
  const page = context.pages()[0];
  await open(page, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
  const version = sw.match(/"version":"(\w+)"/)[1];
  await keeps(page, version);
  const fetched = log.filter((r) => r.status === 200).map((r) => r.url).sort();
  assert.deepEqual(fetched, [...new Set(fetched)], 'no file is downloaded twice');

  // The next build changes one file: its worker fetches that one alone.
  const name = 'manifest.webmanifest';
  const changed = readFileSync(join(dir, name), 'utf8').replace('"Yatai Crane"', '"Yatai Crane!"');
  const hash = createHash('sha256').update(changed).digest('hex').slice(0, 16);
  for (const f of [name, name + '.gz', name + '.br', 'sw.js.gz', 'sw.js.br']) rmSync(join(dir, f), {force: true});
  writeFileSync(join(dir, name), changed);
  writeFileSync(join(dir, 'sw.js'), sw.replace(/"version":"\w+"/, '"version":"next"')
    .replace(new RegExp(`"${name.replace('.', '\\.')}":"\\w+"`), `"${name}":"${hash}"`));
  const from = log.length;
  await page.reload();
  await open(page);
  await keeps(page, 'next');
  const next = log.slice(from).filter((r) => r.status === 200).map((r) => r.url).sort();
  assert.deepEqual(next, ['/' + name, '/sw.js']);
  const kept = await page.evaluate(async (n) => (await (await caches.match(n)).text()), name);
  assert.equal(kept, changed);
});
