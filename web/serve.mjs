// serve.mjs -- serves a built page folder (build/web) as the game's own servers do: the
// compressed form of a file that the request accepts (`x.br`, else `x.gz`, made at build
// time beside `x`), revalidated at every load by its content's hash (a build keeps its file
// names, so nothing may be kept unasked), and nothing outside the folder nor any folder's
// listing.
//   node web/serve.mjs DIR [--port N] [--lan]
// (port 8080 by default, 0 for any free one) binds 127.0.0.1, or with --lan every IPv4
// interface (a phone on the same network), and prints each address it serves on.
// `files(dir)` is the request handler, for tests.
import {createHash} from 'node:crypto';
import {readFile, realpath, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {networkInterfaces} from 'node:os';
import {extname, join, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8', '.otf': 'font/otf', '.ttf': 'font/ttf',
};

// The encodings a request's Accept-Encoding takes (a q of 0 refuses one; `*` stands for any
// not named).
export function accepted(header) {
  const q = {};
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const p = params.map((s) => s.trim()).find((s) => s.startsWith('q='));
    const value = p ? Number(p.slice(2)) : 1;
    q[name] = Number.isFinite(value) ? value : 0;
  }
  const takes = (e) => (e in q ? q[e] > 0 : '*' in q && q['*'] > 0);
  return ['br', 'gzip'].filter(takes);
}

// The request handler for the files of `dir`.
export function files(dir) {
  const root = resolve(dir);
  const real = realpath(root);
  const hashes = new Map();  // path -> {size, mtime, tag}

  // A file of the folder (links followed, but never out of it), or null.
  async function find(rel) {
    const path = join(root, rel);
    try {
      const [at, top] = await Promise.all([realpath(path), real]);
      if (at !== top && !at.startsWith(top + sep)) return null;
      const s = await stat(at);
      return s.isFile() ? {path: at, size: s.size, mtime: s.mtimeMs} : null;
    } catch {
      return null;
    }
  }
  async function tag(file, body) {
    const seen = hashes.get(file.path);
    if (seen && seen.size === file.size && seen.mtime === file.mtime) return seen.tag;
    const t = '"' + createHash('sha256').update(body).digest('base64url').slice(0, 22) + '"';
    hashes.set(file.path, {size: file.size, mtime: file.mtime, tag: t});
    return t;
  }

  return async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {allow: 'GET, HEAD'}).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).slice(1);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name === '') name = 'index.html';
    // No hidden files, no way up, no NUL.
    if (name.split('/').some((s) => s === '' || s.startsWith('.')) || name.includes('\0')) {
      res.writeHead(404).end();
      return;
    }
    const plain = await find(name);
    if (!plain) {
      res.writeHead(404).end();
      return;
    }
    let file = plain, encoding = null;
    for (const e of accepted(req.headers['accept-encoding'])) {
      const packed = await find(name + (e === 'br' ? '.br' : '.gz'));
      if (packed) {
        file = packed;
        encoding = e;
        break;
      }
    }
    let body;
    try {
      body = await readFile(file.path);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const headers = {
      'content-type': types[extname(name)] || 'application/octet-stream',
      'cache-control': 'no-cache',
      'etag': await tag(file, body),
      'vary': 'Accept-Encoding',
      'x-content-type-options': 'nosniff',
    };
    if (encoding) headers['content-encoding'] = encoding;
    const asked = String(req.headers['if-none-match'] || '').split(',').map((s) => s.trim().replace(/^W\//, ''));
    if (asked.includes(headers.etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['content-length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
}

// This machine's IPv4 addresses, by interface.
function addresses() {
  return Object.entries(networkInterfaces()).flatMap(([name, list]) =>
    (list || []).filter((i) => i.family === 'IPv4').map((i) => `${i.address} (${name})`));
}

async function main(args) {
  const usage = 'usage: node web/serve.mjs DIR [--port N] [--lan]';
  let dir = null, port = 8080, lan = false;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--lan') {
      lan = true;
    } else if (args[i] === '--port' && /^\d{1,5}$/.test(args[i + 1] || '') &&
               Number(args[i + 1]) <= 65535) {
      port = Number(args[++i]);
    } else if (!dir && !args[i].startsWith('-')) {
      dir = args[i];
    } else {
      throw new Error(usage);
    }
  }
  if (!dir) throw new Error(usage);
  if (!(await stat(dir).catch(() => null))?.isDirectory()) throw new Error(`${dir} is not a folder`);
  const server = createServer(files(dir));
  const bind = lan ? '0.0.0.0' : '127.0.0.1';
  await new Promise((ok, fail) => {
    server.once('error', (e) => fail(new Error(`cannot serve on ${bind}:${port}: ${e.message}`)));
    server.listen(port, bind, ok);
  });
  port = server.address().port;
  if (!lan) {
    console.log(`Serving ${dir} on http://127.0.0.1:${port}/ (this machine only)`);
    return;
  }
  console.log(`Serving ${dir} on every IPv4 interface of this machine (${bind}:${port}):`);
  for (const a of addresses()) console.log(`  http://${a.replace(' ', `:${port}/ `)}`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).catch((e) => {
    console.error('serve.mjs: ' + e.message);
    process.exit(2);
  });
}
