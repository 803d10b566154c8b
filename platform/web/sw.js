// The page's service worker (served over HTTP(S) only): the page from the
// network when it can be had, otherwise as it was kept, so that a reload with
// the network gone still runs torvex. tools/web writes the build's name into
// the cache's name: a new build keeps its own and drops the others.
'use strict';
const cacheName = 'torvex-BUILD';
const kept = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(kept)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && kept.some((name) => new URL(name, location.href).href === request.url.split('#')[0])) {
      const copy = response.clone();
      caches.open(cacheName).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true })
    .then((found) => found || (request.mode === 'navigate' ? caches.match('index.html') : Response.error()))));
});
