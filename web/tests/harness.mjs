// What the browser tests and the benchmark share: a static server for the built
// site on 127.0.0.1, Debian's Chromium driven through puppeteer-core, the
// reference readings of vurizazo-cli, and the reading as the page shows it.
//
// Environment:
//   VURIZAZO_WEB_SITE   the built site (build/web/site by default)
//   VURIZAZO_CLI        the vurizazo-cli program whose --json the page must match
//   VURIZAZO_CHROMIUM   the browser (/usr/bin/chromium by default)

import { spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { createReadStream } from 'node:fs';
import { mkdtemp, rm, stat } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, '../..');
export const siteDir = path.resolve(process.env.VURIZAZO_WEB_SITE || path.join(sourceRoot, 'build/web/site'));

// ---- the static server ----------------------------------------------------------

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

// Serves root on 127.0.0.1 at a free port. Every request is kept in `requests`
// so that a test can tell what the page asked for.
export async function startServer(root = siteDir) {
    const requests = [];
    const server = http.createServer(async (request, response) => {
        requests.push(request.url);
        const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        const file = path.join(root, pathname.endsWith('/') ? `${pathname}index.html` : pathname);
        const type = MIME[path.extname(file)];
        let info = null;
        if (file.startsWith(root + path.sep) && type) info = await stat(file).catch(() => null);
        if (!info || !info.isFile()) {
            response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
            response.end('not found');
            return;
        }
        response.writeHead(200, {
            'Content-Type': type,
            'Content-Length': info.size,
            'Cache-Control': 'no-cache',
            'X-Content-Type-Options': 'nosniff',
        });
        createReadStream(file).pipe(response);
    });
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
    const url = `http://127.0.0.1:${server.address().port}/`;
    return {
        url,
        requests,
        close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
    };
}

// ---- the browser --------------------------------------------------------------

// Debian's Chromium, headless, with a fresh profile and everything that would
// reach the network on its own switched off (CI has no network, and runs as root).
export async function launchBrowser() {
    const profile = await mkdtemp(path.join(os.tmpdir(), 'vurizazo-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.VURIZAZO_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: [
            '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--disable-dev-shm-usage', '--lang=ru-RU', '--font-render-hinting=none',
        ],
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        await rm(profile, { recursive: true, force: true });
    };
    return browser;
}

// ---- the reference: vurizazo-cli --json ---------------------------------------

// Readings of the dates (ISO 8601 texts) by `vurizazo-cli --batch - --json`, in
// the same order.
export function cliReadings(dates) {
    const cli = process.env.VURIZAZO_CLI;
    if (!cli) throw new Error('VURIZAZO_CLI names no vurizazo-cli program');
    const run = spawnSync(cli, ['--batch', '-', '--json'], { input: `${dates.join('\n')}\n`, encoding: 'utf8' });
    if (run.error) throw run.error;
    if (run.status !== 0) throw new Error(`vurizazo-cli exited with ${run.status}: ${run.stderr}`);
    const readings = run.stdout.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
    if (readings.length !== dates.length) throw new Error(`vurizazo-cli answered ${readings.length} of ${dates.length} dates`);
    return readings;
}

// The same fields as the page shows them, from a vurizazo-cli object.
export function expectedFromCli(json) {
    const number = (value) => (value === null ? '—' : String(value));
    return {
        numbers: {
            quarter_day: number(json.quarter_day),
            quarter: number(json.quarter),
            month: number(json.month),
            month_name: json.month_name ?? '—',
            cycle_year: number(json.cycle_year),
            circle_year: number(json.circle_year),
            smzh_year: number(json.smzh_year),
            hall: json.hall ? String(json.hall.number) : '—',
            hall_name: json.hall ? json.hall.name : '—',
        },
        texts: json.texts,
    };
}

// ---- the page -----------------------------------------------------------------

// What the page shows: the numbers by field, and each of the five readings as
// its text or, where the date has none, null with the note shown in its place.
export function pageReading(page) {
    return page.evaluate(() => {
        const numbers = {};
        for (const element of document.querySelectorAll('#result [data-field]')) {
            numbers[element.dataset.field] = element.textContent;
        }
        const texts = {};
        const notes = {};
        for (const element of document.querySelectorAll('#result [data-text]')) {
            const absent = element.classList.contains('absent');
            texts[element.dataset.text] = absent ? null : element.textContent;
            if (absent) notes[element.dataset.text] = element.textContent;
        }
        return {
            numbers,
            texts,
            notes,
            when: document.querySelector('#when').textContent,
            who: document.querySelector('#who').textContent,
            error: document.querySelector('#date-error').hidden ? null : document.querySelector('#date-error').textContent,
            status: document.querySelector('#status').textContent,
        };
    });
}

// Opens the page and waits for its first reading.
export async function openPage(browser, url, { width = 1280, height = 900 } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    await page.goto(url, { waitUntil: 'load' });
    await waitForReading(page);
    return page;
}

export function waitForReading(page) {
    return page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
}

// Types a date into the date field as a person would: click the field, select
// what it holds, type, press Enter.
export async function typeDate(page, text) {
    await page.click('#date');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    if (text === '') await page.keyboard.press('Backspace');
    else await page.keyboard.type(text);
    await page.keyboard.press('Enter');
}

// Today in the local calendar, as the page reads it.
export function todayIso() {
    const now = new Date();
    const pad = (n, w) => String(n).padStart(w, '0');
    return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1, 2)}-${pad(now.getDate(), 2)}`;
}

export function isoToTyped(iso) {
    const [year, month, day] = iso.split('-');
    return `${day}.${month}.${year}`;
}
