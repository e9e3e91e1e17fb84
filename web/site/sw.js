// The page's service worker: it keeps every file of the site in one cache, so
// that the page opens and reads any date without a network. The cache is named
// by a hash of the files' contents, and the list of files is the built site's;
// scripts/finish-web-site.sh writes both in when it builds the site.
//
// A new build has a new hash, so this file changes and the browser installs
// the new worker at the next visit: it fetches the new files into a new
// cache, takes over at once, and deletes every older cache of the site. The
// page then open keeps the files it has; the next load shows the new ones.

const CACHE = 'vurizazo-@CONTENT_HASH@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
    // Straight from the server, never from the browser's HTTP cache, so that
    // one cache holds one build.
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names
            .filter((name) => name.startsWith('vurizazo-') && name !== CACHE)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page itself for any address of the site that is a page (its reading is
// in the fragment, which never reaches here); every other file as cached. What
// the cache lacks goes to the network.
self.addEventListener('fetch', (event) => {
    const { request } = event;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(caches.open(CACHE)
        .then((cache) => cache.match(request.mode === 'navigate' ? 'index.html' : request, { ignoreSearch: true }))
        .then((cached) => cached ?? fetch(request)));
});
