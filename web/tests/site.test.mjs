// The built site as files, before any browser: what the page may load (its
// content security policy), the app's manifest and icons, the service worker
// the build writes, the precompressed files, the weight of the whole, and the
// test server answering as the README tells a static host to.
//
//   VURIZAZO_WEB_SITE=build/web/site node --test web/tests/site.test.mjs

import assert from 'node:assert/strict';
import { readdir, readFile, stat } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync, inflateSync } from 'node:zlib';

import { siteDir } from './harness.mjs';
import { createServer } from './server.mjs';

const read = (name) => readFile(path.join(siteDir, name));
const served = async () => (await readdir(siteDir)).filter((n) => !/\.(gz|br)$/.test(n)).sort();

// Width and height from a PNG's header.
function pngSize(bytes) {
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// The pixels of a non-interlaced PNG as the build writes them (a palette of
// up to 8 bits, or 8-bit grey, RGB or RGBA): pixel(x, y) is [r, g, b, a].
function decodePng(bytes) {
    const [width, height] = pngSize(bytes);
    const depth = bytes[24];
    const type = bytes[25];
    assert.equal(bytes[28], 0, 'not interlaced');
    let palette = null;
    let alpha = null;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const kind = bytes.subarray(at + 4, at + 8).toString('latin1');
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (kind === 'PLTE') palette = body;
        if (kind === 'tRNS') alpha = body;
        if (kind === 'IDAT') data.push(body);
        at += 12 + length;
    }
    const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
    const bpp = Math.max(1, (channels * depth) >> 3);
    const stride = Math.ceil((width * channels * depth) / 8);
    const raw = inflateSync(Buffer.concat(data));
    const rows = [];
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; y += 1) {
        const filter = raw[y * (stride + 1)];
        const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; i += 1) {
            const a = i >= bpp ? row[i - bpp] : 0;
            const b = previous[i];
            const c = i >= bpp ? previous[i - bpp] : 0;
            const p = a + b - c;
            const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
                : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
            row[i] = (row[i] + [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
        }
        rows.push(row);
        previous = row;
    }
    const sample = (row, index) => (depth === 8 ? row[index]
        : (row[(index * depth) >> 3] >> (8 - depth - ((index * depth) & 7))) & ((1 << depth) - 1));
    const pixel = (x, y) => {
        const row = rows[y];
        if (type === 3) {
            const i = sample(row, x);
            return [palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], alpha && i < alpha.length ? alpha[i] : 255];
        }
        const v = [...row.subarray(x * channels, (x + 1) * channels)];
        if (type === 0) return [v[0], v[0], v[0], 255];
        if (type === 4) return [v[0], v[0], v[0], v[1]];
        return type === 2 ? [...v, 255] : v;
    };
    return { width, height, pixel };
}

describe('the page', () => {
    test('the content security policy allows only the page\'s own files', async () => {
        const html = (await read('index.html')).toString('utf8');
        const policy = html.match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)?.[1] ?? '';
        assert.match(policy, /default-src 'self'/);
        assert.doesNotMatch(policy, /https?:|\*|'unsafe-inline'|'unsafe-eval'/);
    });

    test('the manifest: Russian, standalone, the site\'s folder, the page\'s colours, three PNG icons', async () => {
        const html = (await read('index.html')).toString('utf8');
        assert.match(html, /<link rel="manifest" href="manifest.webmanifest">/);
        const manifest = JSON.parse((await read('manifest.webmanifest')).toString('utf8'));
        assert.equal(manifest.lang, 'ru');
        assert.match(manifest.name, /[а-я]/, 'a Russian name');
        assert.ok(manifest.short_name.length <= 12, 'a short name that fits under an icon');
        assert.deepEqual([manifest.start_url, manifest.scope, manifest.display], ['./', './', 'standalone']);
        const css = (await read('style.css')).toString('utf8');
        const colour = (name) => css.match(new RegExp(`--${name}: (#[0-9a-f]{6})`))[1];
        assert.equal(manifest.background_color, colour('paper'));
        assert.equal(manifest.theme_color, colour('accent'));
        assert.match(html, new RegExp(`<meta name="theme-color" content="${manifest.theme_color}">`));
        const icons = manifest.icons.filter((icon) => icon.type === 'image/png')
            .map((icon) => `${icon.src} ${icon.sizes} ${icon.purpose}`);
        assert.deepEqual(icons, ['icon-192.png 192x192 any', 'icon-512.png 512x512 any',
            'icon-maskable-192.png 192x192 maskable']);
        for (const icon of manifest.icons.filter((i) => i.type === 'image/png')) {
            const [width, height] = pngSize(await read(icon.src));
            assert.equal(`${width}x${height}`, icon.sizes, icon.src);
        }
    });

    test('the maskable icon keeps the wheel inside the middle 80 % and fills its corners', async () => {
        // The wheel's golds lie within 40 % of the size from the centre; the
        // corners are the sky's dark blue.
        const { width: size, pixel } = decodePng(await read('icon-maskable-192.png'));
        let outside = 0;
        let gold = 0;
        for (let y = 0; y < size; y += 1) {
            for (let x = 0; x < size; x += 1) {
                const [r, g, b] = pixel(x, y);
                if (!(r > 180 && g > 100 && b < 140)) continue;
                gold += 1;
                if ((x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2 > (0.4 * size) ** 2) outside += 1;
            }
        }
        assert.ok(gold > size * size / 10, `the wheel is there (${gold} gold pixels)`);
        assert.equal(outside, 0, 'gold pixels outside the safe zone');
        for (const [x, y] of [[0, 0], [size - 1, 0], [0, size - 1], [size - 1, size - 1]]) {
            const [r, g, b, a] = pixel(x, y);
            assert.ok(a === 255 && b > r && b < 100, `corner ${x},${y}: ${[r, g, b, a]}`);
        }
    });
});

describe('the service worker and the precompressed files', () => {
    test('the worker keeps exactly the built site, in a cache named by its content', async () => {
        const worker = (await read('sw.js')).toString('utf8');
        assert.doesNotMatch(worker, /@[A-Z_]+@/, 'every placeholder filled');
        const files = JSON.parse(worker.match(/const FILES = (\[.*\]);/)[1].replaceAll("'", '"'));
        assert.deepEqual(files, (await served()).filter((n) => n !== 'sw.js'));
        assert.match(worker, /const CACHE = 'vurizazo-[0-9a-f]{16}';/);
    });

    test('each .gz and .br holds exactly its file; only PNGs have none', async () => {
        for (const name of await served()) {
            const body = await read(name);
            if (name.endsWith('.png')) {
                await assert.rejects(stat(path.join(siteDir, `${name}.gz`)), `${name} has no .gz`);
                continue;
            }
            assert.ok(gunzipSync(await read(`${name}.gz`)).equals(body), `${name}.gz`);
            assert.ok(brotliDecompressSync(await read(`${name}.br`)).equals(body), `${name}.br`);
        }
    });

    test('the whole site, as a host sends it gzipped, weighs at most 100 KB', async () => {
        let total = 0;
        for (const name of await served()) {
            total += (await stat(path.join(siteDir, name.endsWith('.png') ? name : `${name}.gz`))).size;
        }
        assert.ok(total <= 100 * 1024, `${(total / 1024).toFixed(1)} KB`);
    });
});

describe('the test server answers as a static host should', () => {
    let server;
    let base;
    before(async () => {
        server = createServer(siteDir);
        await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
        base = `http://127.0.0.1:${server.address().port}`;
    });
    after(() => new Promise((resolve) => { server.close(resolve); }));

    const get = (name, headers = {}) => new Promise((resolve, reject) => {
        http.get(`${base}/${name}`, { headers }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });

    const ROWS = [
        { accept: 'gzip, deflate, br', encoding: 'br', row: 'brotli where the browser takes it' },
        { accept: 'gzip', encoding: 'gzip', row: 'gzip otherwise' },
        { accept: 'br;q=0, gzip', encoding: 'gzip', row: 'not brotli when refused' },
        { accept: '', encoding: undefined, row: 'as it is for a client that takes neither' },
    ];
    for (const { accept, encoding, row } of ROWS) {
        test(`the module: ${row}`, async () => {
            const answer = await get('vurizazo.wasm', { 'Accept-Encoding': accept });
            assert.equal(answer.status, 200);
            assert.equal(answer.headers['content-type'], 'application/wasm');
            assert.equal(answer.headers['content-encoding'], encoding);
            assert.equal(answer.headers.vary, 'Accept-Encoding');
            const body = { br: brotliDecompressSync, gzip: gunzipSync }[encoding]?.(answer.body) ?? answer.body;
            assert.ok(body.equals(await read('vurizazo.wasm')));
        });
    }

    test('no-cache for names without a hash, the page and the worker included; 304 for an unchanged file', async () => {
        for (const name of ['', 'index.html', 'sw.js', 'manifest.webmanifest', 'app.js']) {
            const answer = await get(name, { 'Accept-Encoding': 'gzip' });
            assert.equal(answer.headers['cache-control'], 'no-cache', name || '/');
            const again = await get(name, { 'If-None-Match': answer.headers.etag });
            assert.equal(again.status, 304, name || '/');
        }
        const manifest = await get('manifest.webmanifest');
        assert.equal(manifest.headers['content-type'], 'application/manifest+json');
        assert.equal((await get('nothing-here.js')).status, 404);
    });
});
