// Benchmark of the web page in Debian's headless Chromium, on the built site
// served from 127.0.0.1; each figure is printed with its target.
//
//   VURIZAZO_WEB_SITE=build/web/site node web/tests/bench.mjs
//
// - size: every file of the site, gzip-compressed (level 9 and the usual 6);
// - first reading: from the start of navigation to the frame that shows the
//   first reading (the page marks it in that frame's animation callback), over
//   20 reloads of the page with the browser's cache off, so that every load
//   fetches and compiles everything anew; the median;
// - new reading: dates typed into the date field as a person types them; from
//   the input event of the last keystroke to the new reading in the page,
//   written and laid out; median over the dates.

import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchBrowser, siteDir, startServer, typeDate } from './harness.mjs';

const LOADS = 20;
const DATES = 200;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1);
const verdict = (ok) => (ok ? 'met' : 'MISSED');

async function sizes() {
    let raw = 0;
    let best = 0;
    let usual = 0;
    const lines = [];
    for (const name of (await readdir(siteDir)).sort()) {
        const bytes = await readFile(path.join(siteDir, name));
        const gz9 = gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        best += gz9;
        usual += gzipSync(bytes, { level: 6 }).length;
        lines.push(`web          ${name.padEnd(16)} ${kb(bytes.length).padStart(7)} KB, ${kb(gz9).padStart(6)} KB gzipped`);
    }
    for (const line of lines) console.log(line);
    console.log(`web  size: all files ${kb(raw)} KB, gzipped ${kb(best)} KB (gzip -9; ${kb(usual)} KB at level 6)`
        + `  (target <= 100 KB: ${verdict(usual <= 100 * 1024)})`);
}

async function firstReading(browser, url) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    await page.setViewport({ width: 1280, height: 900 });
    const times = [];
    const paints = [];
    await page.goto(`${url}#1988-03-15`, { waitUntil: 'load' });
    for (let i = 0; i < LOADS; i += 1) {
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
        const [reading, paint] = await page.evaluate(() => [
            performance.getEntriesByName('vurizazo-first-reading')[0].startTime,
            performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
        ]);
        times.push(reading);
        paints.push(paint);
    }
    await page.close();
    const m = median(times);
    console.log(`web  first reading on screen: median ${m.toFixed(1)} ms of ${LOADS} loads, `
        + `range ${Math.min(...times).toFixed(1)}..${Math.max(...times).toFixed(1)} ms; `
        + `first contentful paint ${median(paints).toFixed(1)} ms  (target <= 100 ms: ${verdict(m <= 100)})`);
}

// Dates spread over the circle and beyond, the same every run.
function dates() {
    let seed = 20260914;
    const next = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; };
    const list = [];
    while (list.length < DATES) {
        const year = 1800 + (next() % 300);
        const month = 1 + (next() % 12);
        const day = 1 + (next() % 28);
        const text = `${String(day).padStart(2, '0')}.${String(month).padStart(2, '0')}.${year}`;
        if (list[list.length - 1] !== text) list.push(text);
    }
    return list;
}

async function newReading(browser, url) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(`${url}#1988-03-15`, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
    // Runs after the page's own handler of the same event (which listens on
    // the field itself): where that handler put a new reading on the page,
    // forces style and layout of it, then takes the time.
    await page.evaluate(() => {
        performance.clearMeasures('vurizazo-reading');
        window.benchLaidOut = [];
        window.addEventListener('input', (event) => {
            const readings = performance.getEntriesByName('vurizazo-reading').length;
            if (readings === window.benchLaidOut.length) return;
            void document.body.offsetHeight;
            window.benchLaidOut.push(performance.now() - event.timeStamp);
        });
    });
    for (const date of dates()) await typeDate(page, date);
    const { handler, laidOut } = await page.evaluate(() => ({
        handler: performance.getEntriesByName('vurizazo-reading').map((m) => m.duration),
        laidOut: window.benchLaidOut,
    }));
    await page.close();
    const m = median(laidOut);
    console.log(`web  new reading: ${handler.length} typed dates; input to reading written ${median(handler).toFixed(3)} ms, `
        + `written and laid out ${m.toFixed(3)} ms (medians; 95th percentile `
        + `${[...laidOut].sort((a, b) => a - b)[Math.floor(laidOut.length * 0.95)].toFixed(3)} ms)`
        + `  (target <= 2 ms: ${verdict(m <= 2)})`);
}

const server = await startServer();
const browser = await launchBrowser();
try {
    console.log(`web  ${(await browser.version())}, site ${siteDir}`);
    await sizes();
    await firstReading(browser, server.url);
    await newReading(browser, server.url);
} finally {
    await browser.close();
    await server.close();
}
