// Benchmark of the web page in Debian's headless Chromium, on the built site
// served from 127.0.0.1 as a static host serves it (server.mjs: precompressed
// files, cache headers); each figure is printed with its target.
//
//   VURIZAZO_WEB_SITE=build/web/site node web/tests/bench.mjs
//
// - size: every file of the site as a host sends it gzipped (the build's .gz;
//   the PNGs as they are), and with Brotli, and the same by gzip -9;
// - first reading: from the start of navigation to the frame that shows the
//   first reading (the page marks it in that frame's animation callback), over
//   20 reloads of the page with the browser's cache and the service worker
//   bypassed, so that every load fetches and compiles everything anew; the
//   median;
// - offline reload: the same with the server stopped, the service worker
//   answering from its cache;
// - a 100 kB name in the address: from setting the address to the frame after
//   the page has laid it out, on a page already open; and a load with it;
// - Lighthouse 12 (web/tests/lighthouse, npm, pinned), desktop and mobile
//   presets: its four scores and the cumulative layout shift;
// - new reading: dates typed into the date field as a person types them; from
//   the input event of the last keystroke to the new reading in the page,
//   written and laid out, median over the dates; and the main thread's CPU
//   time for that event from Chromium's trace, which holds on a busy machine
//   (the target is judged on it, as the other benchmarks judge theirs on their
//   own CPU time).

import { existsSync } from 'node:fs';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchEngine } from './engines.mjs';
import { siteDir, startServer } from './harness.mjs';

const LOADS = 20;
const DATES = 200;

// Types a date into the date field of a puppeteer page as a person would.
async function typeDate(page, text) {
    await page.click('#date');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1);
const verdict = (ok) => (ok ? 'met' : 'MISSED');

async function sizes() {
    let raw = 0;
    let sent = 0;
    let brotli = 0;
    let gzip9 = 0;
    const lines = [];
    const names = (await readdir(siteDir)).filter((n) => !/\.(gz|br)$/.test(n)).sort();
    for (const name of names) {
        const bytes = await readFile(path.join(siteDir, name));
        const compressed = async (suffix) => (existsSync(path.join(siteDir, name + suffix))
            ? (await readFile(path.join(siteDir, name + suffix))).length : bytes.length);
        const gz = await compressed('.gz');
        raw += bytes.length;
        sent += gz;
        brotli += await compressed('.br');
        gzip9 += name.endsWith('.png') ? bytes.length : gzipSync(bytes, { level: 9 }).length;
        lines.push(`web          ${name.padEnd(22)} ${kb(bytes.length).padStart(7)} KB, ${kb(gz).padStart(6)} KB gzipped`);
    }
    for (const line of lines) console.log(line);
    console.log(`web  size: ${names.length} files, ${kb(raw)} KB; sent gzipped ${kb(sent)} KB (gzip -9: ${kb(gzip9)} KB), `
        + `with Brotli ${kb(brotli)} KB  (target <= 100 KB gzipped: ${verdict(sent <= 100 * 1024)})`);
}

async function firstReading(browser, url) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setBypassServiceWorker', { bypass: true });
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
    // The page's own work on the main thread of its renderer, from Chromium's
    // trace: CPU time from the start of navigation to the first reading.
    const cpu = [];
    for (let i = 0; i < LOADS; i += 1) {
        await page.tracing.start({ categories: ['devtools.timeline', 'blink.user_timing', 'loading'] });
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
        const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8')).traceEvents;
        cpu.push(mainThreadCpu(trace));
    }
    await page.close();
    const m = median(times);
    console.log(`web  first reading on screen: median ${m.toFixed(1)} ms of ${LOADS} loads, `
        + `range ${Math.min(...times).toFixed(1)}..${Math.max(...times).toFixed(1)} ms; `
        + `first contentful paint ${median(paints).toFixed(1)} ms  (target <= 100 ms: ${verdict(m <= 100)})`);
    console.log(`web  first reading, CPU time of the renderer's main thread from navigation: `
        + `median ${median(cpu).toFixed(1)} ms`);
}

// CPU time of the renderer's main thread between the navigation's start and
// the page's first-reading mark: the top-level slices of that thread, added up.
function mainThreadCpu(events) {
    const start = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame);
    const mark = events.find((e) => e.name === 'vurizazo-first-reading' && e.cat.includes('user_timing'));
    const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain'
        && e.pid === mark.pid);
    const slices = events.filter((e) => e.ph === 'X' && e.pid === main.pid && e.tid === main.tid
        && e.ts >= start.ts && e.ts <= mark.ts && e.tdur !== undefined).sort((a, b) => a.ts - b.ts);
    let total = 0;
    let end = -Infinity;
    for (const slice of slices) {
        if (slice.ts < end) continue;   // inside the slice before
        total += slice.tdur;
        end = slice.ts + slice.dur;
    }
    return total / 1000;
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

async function openReadingPage(browser, url) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(`${url}#1988-03-15`, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
    // Runs after the page's own handler of the same event (which listens on
    // the field itself): where that handler put a new reading on the page,
    // forces style and layout of it, then takes the time.
    await page.evaluate(() => {
        window.benchHandler = [];
        window.benchLaidOut = [];
        window.addEventListener('input', (event) => {
            const measure = performance.getEntriesByName('vurizazo-reading')[0];
            if (!measure || measure.startTime !== event.timeStamp) return;
            void document.body.offsetHeight;
            window.benchLaidOut.push(performance.now() - event.timeStamp);
            window.benchHandler.push(measure.duration);
        });
    });
    return page;
}

async function newReading(browser, url) {
    // The time a person waits, on the clock: every date typed key by key.
    let page = await openReadingPage(browser, url);
    for (const date of dates()) await typeDate(page, date);
    const { handler, laidOut } = await page.evaluate(() => ({
        handler: window.benchHandler,
        laidOut: window.benchLaidOut,
    }));
    await page.close();

    // The main thread's own CPU time for the same work, from Chromium's trace,
    // which other programs on a busy machine do not stretch: every date but its
    // last character is put in the field at once, the last is typed, so each
    // input event of the trace is one new reading (the trace itself adds a
    // little to each).
    page = await openReadingPage(browser, url);
    await page.tracing.start({ categories: ['devtools.timeline'] });
    for (const date of dates()) {
        await page.$eval('#date', (field, text) => { field.value = text; }, date.slice(0, -1));
        await page.focus('#date');
        await page.keyboard.type(date.slice(-1));
    }
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
    await page.close();
    const cpu = trace.traceEvents
        .filter((e) => e.name === 'EventDispatch' && e.ph === 'X' && e.args?.data?.type === 'input')
        .map((e) => e.tdur / 1000);

    const m = median(laidOut);
    const p95 = [...laidOut].sort((a, b) => a - b)[Math.floor(laidOut.length * 0.95)];
    console.log(`web  new reading: ${laidOut.length} typed dates; from the keystroke, reading written `
        + `${median(handler).toFixed(3)} ms, written and laid out ${m.toFixed(3)} ms `
        + `(medians on the clock; 95th percentile ${p95.toFixed(3)} ms)`);
    const c = median(cpu);
    console.log(`web  new reading, main thread CPU time of the input event (handler, style and layout): `
        + `median ${c.toFixed(3)} ms of ${cpu.length}  (target <= 2 ms: ${verdict(c <= 2)})`);
}

// Loads of the page with the server gone, the service worker answering: from
// the start of navigation to the first reading on screen.
async function offlineReload(browser) {
    const own = await startServer();
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(`${own.url}#1988-03-15`, { waitUntil: 'load' });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await own.close();
    const times = [];
    for (let i = 0; i < LOADS; i += 1) {
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
        times.push(await page.evaluate(() => performance.getEntriesByName('vurizazo-first-reading')[0].startTime));
    }
    await page.close();
    const m = median(times);
    console.log(`web  offline reload to the first reading: median ${m.toFixed(1)} ms of ${LOADS}, `
        + `range ${Math.min(...times).toFixed(1)}..${Math.max(...times).toFixed(1)} ms  (target <= 100 ms: ${verdict(m <= 100)})`);
}

// A 100 kB name in the address, on a page already open: the page's own work,
// from the start of its handler of the new address to the name and reading
// laid out (a listener in the capture phase runs just before the page's, one
// added after it just after); and on the clock, from setting the address to
// the next frame. Then loads of such an address to the first reading.
async function longName(browser, url) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(`${url}#1988-03-15`, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
    // The same steps with a short name tell what the long address itself costs.
    const measure = async (name) => {
        const work = [];
        const clock = [];
        for (let i = 0; i < LOADS; i += 1) {
            const [handler, frame] = await page.evaluate((n, day) => new Promise((resolve) => {
                const start = performance.now();
                let begun = 0;
                window.addEventListener('hashchange', () => { begun = performance.now(); }, { once: true, capture: true });
                window.addEventListener('hashchange', () => {
                    void document.body.offsetHeight;
                    const done = performance.now() - begun;
                    requestAnimationFrame(() => resolve([done, performance.now() - start]));
                }, { once: true });
                location.hash = `#1988-03-${day}&name=${n}`;
            }), name, String(10 + (i % 2)));
            work.push(handler);
            clock.push(frame);
        }
        const shown = await page.$eval('#who', (e) => e.textContent.length);
        const loads = [];
        for (let i = 0; i < 5; i += 1) {
            await page.goto('about:blank');
            await page.goto(`${url}#1988-03-15&name=${name}`, { waitUntil: 'load' });
            await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
            loads.push(await page.evaluate(() => performance.getEntriesByName('vurizazo-first-reading')[0].startTime));
        }
        return { work: median(work), clock: median(clock), load: median(loads), shown };
    };
    const long = await measure(encodeURIComponent(`Иван ${'x'.repeat(100 * 1024)}`));
    const short = await measure(encodeURIComponent('Иван Петров'));
    await page.close();
    console.log(`web  100 kB name in the address, settled on an open page: the page's work median ${long.work.toFixed(2)} ms `
        + `of ${LOADS} (name shown: ${long.shown} characters), on the clock to the next frame ${long.clock.toFixed(1)} ms; `
        + `a load of such an address to the first reading: median ${long.load.toFixed(1)} ms`
        + `  (target <= 50 ms: ${verdict(long.clock <= 50)})`);
    console.log(`web  the same with an 11-character name: the page's work ${short.work.toFixed(2)} ms, `
        + `on the clock ${short.clock.toFixed(1)} ms; a load ${short.load.toFixed(1)} ms`);
}

// Lighthouse from its own pinned folder (web/tests/lighthouse), if installed,
// against the Chromium of this benchmark.
async function lighthouseScores(browser, url) {
    const entry = path.join(path.dirname(new URL(import.meta.url).pathname), 'lighthouse/node_modules/lighthouse/core/index.js');
    if (!existsSync(entry)) {
        console.log('web  Lighthouse: not installed (npm ci in web/tests/lighthouse); left out');
        return;
    }
    const { default: lighthouse, desktopConfig } = await import(pathToFileURL(entry).href);
    const port = Number(new URL(browser.wsEndpoint()).port);
    for (const [preset, config] of [['desktop', desktopConfig], ['mobile', undefined]]) {
        const result = await lighthouse(`${url}#1988-03-15`, { port, logLevel: 'error', output: 'json' }, config);
        const { lhr } = result;
        const score = (id) => lhr.categories[id].score;
        const cls = lhr.audits['cumulative-layout-shift'].numericValue;
        const ok = cls <= 0.01 && score('performance') >= (preset === 'desktop' ? 1 : 0.98)
            && ['accessibility', 'best-practices', 'seo'].every((id) => score(id) === 1);
        console.log(`web  Lighthouse ${lhr.lighthouseVersion} ${preset}: performance ${score('performance')}, `
            + `accessibility ${score('accessibility')}, best practices ${score('best-practices')}, SEO ${score('seo')}; `
            + `CLS ${cls.toFixed(3)}, LCP ${lhr.audits['largest-contentful-paint'].numericValue.toFixed(0)} ms, `
            + `TBT ${lhr.audits['total-blocking-time'].numericValue.toFixed(0)} ms  (targets: ${verdict(ok)})`);
        const failing = Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 1
            && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual').map((a) => a.id);
        if (failing.length) console.log(`web    audits below full marks: ${failing.join(', ')}`);
    }
}

const server = await startServer();
const engine = await launchEngine('chromium');
const { browser } = engine;
try {
    console.log(`web  ${(await browser.version())}, site ${siteDir}`);
    await sizes();
    await firstReading(browser, server.url);
    await offlineReload(browser);
    await longName(browser, server.url);
    await newReading(browser, server.url);
    await lighthouseScores(browser, server.url);
} finally {
    await engine.close();
    await server.close();
}
