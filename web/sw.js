// sw.js -- keeps every file of the game in the browser, so that after one visit it loads and
// plays with no network. Each build has its own cache: a new build's worker fills its cache,
// takes over and drops the old one, so the next load plays the new version.
'use strict';

// Filled in by the build: its version and every file of the page.
var BUILD = /*BUILD*/{"version": "", "files": []}/*END*/;
var CACHE = 'yatai-crane-' + BUILD.version;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Straight from the server, never from the browser's HTTP cache of an older build.
    return cache.addAll(BUILD.files.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('yatai-crane-') === 0 && k !== CACHE;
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
