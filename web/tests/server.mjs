// A small static server for the built site, on 127.0.0.1 only, that answers as
// a well-set static host does (README, "Build, serve, publish"):
// - the right MIME types (application/wasm for the module, application/
//   manifest+json for the manifest);
// - the precompressed file beside each one (.br, else .gz) where the browser
//   accepts it, with Content-Encoding and Vary: Accept-Encoding;
// - a long, immutable cache for names that carry a content hash, no-cache
//   (always revalidated) for every other name, the service worker and the
//   page included, and an ETag to revalidate with (304 Not Modified);
// - the files of the folder itself and nothing else.
// The browser tests and the benchmark run it in a process of its own; by hand
// it serves the site for a look in a browser (restart it after a new build,
// since it reads the files once):
//
//   node web/tests/server.mjs build/web/site [port]

import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const MIME = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
};

// app.0123abcd.js: a name that changes whenever the content does.
const HASHED = /\.[0-9a-f]{8,}\.[a-z]+$/;

// The files of root, each with its precompressed forms, read once (the site
// is small, and a busy machine then answers from memory at once).
export function readSite(root) {
    const names = new Set(readdirSync(root, { withFileTypes: true }).filter((e) => e.isFile()).map((e) => e.name));
    const files = new Map();
    for (const name of names) {
        const type = MIME[path.extname(name)];
        if (!type) continue;
        const body = readFileSync(path.join(root, name));
        const encoded = {};
        for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
            if (names.has(name + suffix)) encoded[encoding] = readFileSync(path.join(root, name + suffix));
        }
        files.set(`/${name}`, {
            type,
            body,
            encoded,
            etag: `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`,
            cache: HASHED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
        });
    }
    return files;
}

function accepts(request, encoding) {
    return (request.headers['accept-encoding'] ?? '').split(',')
        .some((part) => {
            const [token, ...params] = part.trim().split(';');
            const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
            return token.trim() === encoding && (!q || Number(q.slice(2)) > 0);
        });
}

// Serves the files of root; onRequest sees each request's path and status.
// site.files can be swapped for another build's at any time.
export function createServer(root, onRequest = () => {}) {
    const site = { files: readSite(root) };
    const server = http.createServer((request, response) => {
        const answer = (status, headers, body) => {
            onRequest({ url: request.url, status });
            response.writeHead(status, headers).end(request.method === 'HEAD' ? undefined : body);
        };
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            answer(405, { Allow: 'GET, HEAD' });
            return;
        }
        let pathname;
        try {
            pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        } catch {
            pathname = '';
        }
        const file = site.files.get(pathname === '/' ? '/index.html' : pathname);
        if (!file) {
            answer(404, { 'Content-Type': 'text/plain; charset=utf-8' }, 'not found');
            return;
        }
        const headers = {
            'Content-Type': file.type,
            'Cache-Control': file.cache,
            ETag: file.etag,
            Vary: 'Accept-Encoding',
            'X-Content-Type-Options': 'nosniff',
            // Cross-origin isolation: the page's clock then reads to a few
            // microseconds rather than a tenth of a millisecond.
            'Cross-Origin-Opener-Policy': 'same-origin',
            'Cross-Origin-Embedder-Policy': 'require-corp',
        };
        if (request.headers['if-none-match'] === file.etag) {
            answer(304, headers);
            return;
        }
        let body = file.body;
        const encoding = ['br', 'gzip'].find((e) => file.encoded[e] && accepts(request, e));
        if (encoding) {
            body = file.encoded[encoding];
            headers['Content-Encoding'] = encoding;
        }
        headers['Content-Length'] = body.length;
        answer(200, headers, body);
    });
    server.site = site;
    return server;
}

// Run as a program: serve the folder given; as a child of the test harness,
// report the address and every request to the parent, and take another
// folder to serve when the parent sends one.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [root, port = '0'] = process.argv.slice(2);
    if (!root) {
        console.error('usage: node server.mjs SITE-FOLDER [PORT]');
        process.exit(2);
    }
    const report = process.send ? (message) => process.send(message) : () => {};
    const server = createServer(root, (request) => report({ request }));
    server.listen(Number(port), '127.0.0.1', () => {
        const url = `http://127.0.0.1:${server.address().port}/`;
        report({ url });
        if (!process.send) console.log(`Serving ${path.resolve(root)} at ${url} (Ctrl+C stops)`);
    });
    process.on('message', (message) => {
        if (message.serve) {
            server.site.files = readSite(message.serve);
            report({ served: message.serve });
        }
    });
    process.on('disconnect', () => process.exit(0));
}
