// What the browser tests and the benchmark share: a static server for the built
// site on 127.0.0.1, the reference readings of vurizazo-cli, and the page as a
// person meets it (its reading, typing a date), through any of the three
// engines of engines.mjs.
//
// Environment:
//   VURIZAZO_WEB_SITE   the built site (build/web/site by default)
//   VURIZAZO_CLI        the vurizazo-cli program whose --json the page must match
//   VURIZAZO_CHROMIUM, VURIZAZO_FIREFOX   the browsers (Debian's by default)

import { fork, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, '../..');
export const siteDir = path.resolve(process.env.VURIZAZO_WEB_SITE || path.join(sourceRoot, 'build/web/site'));

// ---- the static server ----------------------------------------------------------

// Serves root (server.mjs) on 127.0.0.1 at a free port (or the port given), in
// a process of its own so that the browser's traffic does not wait on this
// one. Every answered request is kept in `requests` ({url, status}), so that a
// test can tell what the page asked for. serve(folder) swaps the site for
// another build at the same address; close() stops the server, as if the
// network were gone.
export async function startServer(root = siteDir, { port = 0 } = {}) {
    const child = fork(path.join(here, 'server.mjs'), [root, String(port)],
        { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
    const requests = [];
    let served = null;
    const url = await new Promise((resolve, reject) => {
        child.on('message', (message) => {
            if (message.url) resolve(message.url);
            if (message.request) requests.push(message.request);
            if (message.served) served?.();
        });
        child.once('error', reject);
        child.once('exit', (code) => reject(new Error(`the static server exited with ${code}`)));
    });
    return {
        url,
        requests,
        serve: (folder) => new Promise((resolve) => {
            served = resolve;
            child.send({ serve: folder });
        }),
        close: async () => {
            if (child.exitCode !== null) return;
            const exited = once(child, 'exit');
            child.disconnect();
            await exited;
        },
    };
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
        const error = document.querySelector('#date-error');
        return {
            numbers,
            texts,
            notes,
            when: document.querySelector('#when').textContent,
            who: document.querySelector('#who').textContent,
            error: error.hidden ? null : error.textContent,
            status: document.querySelector('#status').textContent,
        };
    });
}

export function waitForReading(page) {
    return page.waitFor(() => performance.getEntriesByName('vurizazo-first-reading').length > 0, [],
        { timeout: 15000 });
}

// Opens the page in a new tab (window) of the engine and waits for its first reading.
export async function openPage(engine, url, { width = 1280, height = 900 } = {}) {
    const page = await engine.newPage({ width, height });
    await page.goto(url);
    await waitForReading(page);
    return page;
}

// Types a date into the date field as a person would: click the field, select
// what it holds, type, press Enter.
export async function typeDate(page, text) {
    await page.click('#date');
    await page.selectAll();
    if (text === '') await page.press('Backspace');
    else await page.type(text);
    await page.press('Enter');
}

// The address follows a new reading a moment after it is shown.
export function waitForHash(page, hash) {
    return page.waitFor((expected) => location.hash === expected, [hash]);
}

export function fieldValue(page, selector) {
    return page.evaluate((s) => document.querySelector(s).value, selector);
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
