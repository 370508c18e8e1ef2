// sw.js -- keeps every file of the game in the browser, so that after one visit it loads and
// plays with no network. Each build has its own cache: a new build's worker fills its cache,
// takes over and drops the old one, so the next load plays the new version. Filling it moves
// only what changed: a file whose hash the kept build shares is copied from its cache, and
// the rest is asked of the server with the browser's copy (which the page has just fetched,
// on a first visit) revalidated rather than downloaded again.
'use strict';

// Filled in by the build: its version and the hash of every file of the page.
var BUILD = /*BUILD*/{"version": "", "files": {}}/*END*/;
var PREFIX = 'yatai-crane-';
var CACHE = PREFIX + BUILD.version;
// Each cache keeps the hashes of its files under this name.
var LIST = 'yatai-files.json';

// The kept caches' files by hash: {hash: [cache, name]}.
function kept() {
  return caches.keys().then(function (keys) {
    var found = {};
    return Promise.all(keys.filter(function (k) {
      return k.indexOf(PREFIX) === 0 && k !== CACHE;
    }).map(function (k) {
      return caches.open(k).then(function (cache) {
        return cache.match(LIST).then(function (list) { return list ? list.json() : {}; })
          .then(function (files) {
            Object.keys(files).forEach(function (name) { found[files[name]] = [cache, name]; });
          });
      }).catch(function () {});
    })).then(function () { return found; });
  });
}

self.addEventListener('install', function (event) {
  // Names of one content (the page's address and index.html) are filled from one response.
  var byHash = {};
  Object.keys(BUILD.files).forEach(function (name) {
    (byHash[BUILD.files[name]] = byHash[BUILD.files[name]] || []).push(name);
  });
  event.waitUntil(Promise.all([caches.open(CACHE), kept()]).then(function (opened) {
    var cache = opened[0], old = opened[1];
    return Promise.all(Object.keys(byHash).map(function (hash) {
      var names = byHash[hash], same = old[hash];
      var copied = same ? same[0].match(same[1]) : Promise.resolve(undefined);
      return copied.then(function (response) {
        // The server says whether the browser's copy is this build's (its caching headers).
        return response || fetch(new Request(names[0], {cache: 'no-cache'}));
      }).then(function (response) {
        if (!response.ok) throw new Error(names[0] + ': ' + response.status);
        return Promise.all(names.map(function (name, i) {
          return cache.put(name, i + 1 < names.length ? response.clone() : response);
        }));
      });
    })).then(function () {
      return cache.put(LIST, new Response(JSON.stringify(BUILD.files),
                                          {headers: {'content-type': 'application/json'}}));
    });
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf(PREFIX) === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    // The page's address may carry options (?seed=...): the file is the same.
    return cache.match(request, {ignoreSearch: true}).then(function (hit) {
      if (hit) return hit;
      if (request.mode === 'navigate') {
        return cache.match('index.html').then(function (page) { return page || fetch(request); });
      }
      return fetch(request);
    });
  }));
});
