// A small static server for the built site, on 127.0.0.1 only: the right MIME
// types (application/wasm for the module), the files of the folder itself and
// nothing else. The browser tests and the benchmark run it in a process of its
// own; by hand it serves the site for a look in a browser (restart it after a
// new build, since it reads the files once):
//
//   node web/tests/server.mjs build/web/site [port]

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
};

// Serves the files of root, read once at the start (the site is small, and a
// busy machine then answers from memory at once); onRequest sees every
// requested path.
export function createServer(root, onRequest = () => {}) {
    const files = new Map();
    for (const entry of readdirSync(root, { withFileTypes: true })) {
        const type = MIME[path.extname(entry.name)];
        if (entry.isFile() && type) files.set(`/${entry.name}`, { type, body: readFileSync(path.join(root, entry.name)) });
    }
    return http.createServer((request, response) => {
        onRequest(request.url);
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405, { Allow: 'GET, HEAD' }).end();
            return;
        }
        let pathname;
        try {
            pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        } catch {
            pathname = '';
        }
        const file = files.get(pathname === '/' ? '/index.html' : pathname);
        if (!file) {
            response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found');
            return;
        }
        response.writeHead(200, {
            'Content-Type': file.type,
            'Content-Length': file.body.length,
            'Cache-Control': 'no-cache',
            'X-Content-Type-Options': 'nosniff',
            // Cross-origin isolation: the page's clock then reads to a few
            // microseconds rather than a tenth of a millisecond.
            'Cross-Origin-Opener-Policy': 'same-origin',
            'Cross-Origin-Embedder-Policy': 'require-corp',
        });
        response.end(request.method === 'HEAD' ? undefined : file.body);
    });
}

// Run as a program: serve the folder given; as a child of the test harness,
// report the port and every request to the parent.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [root, port = '0'] = process.argv.slice(2);
    if (!root) {
        console.error('usage: node server.mjs SITE-FOLDER [PORT]');
        process.exit(2);
    }
    const report = process.send ? (message) => process.send(message) : () => {};
    const server = createServer(root, (url) => report({ request: url }));
    server.listen(Number(port), '127.0.0.1', () => {
        const url = `http://127.0.0.1:${server.address().port}/`;
        report({ url });
        if (!process.send) console.log(`Serving ${path.resolve(root)} at ${url} (Ctrl+C stops)`);
    });
    process.on('disconnect', () => process.exit(0));
}
