// Benchmark of the month view in Debian's headless Chromium, on the built site
// served from 127.0.0.1; each figure is printed with its target.
//
//   VURIZAZO_WEB_SITE=build/web/site node web/tests/bench-calendar.mjs
//
// - the month drawn after a click: the next or previous month clicked with the
//   mouse, in the grid (1280 pixels) and in the list (360 pixels); on the clock
//   from the click event to the new month written and laid out, and the main
//   thread's CPU time for the click from Chromium's trace (the target is judged
//   on it, as bench.mjs judges the reading);
// - the .ics made in the page: a click on the download button to the file
//   ready to save, for the year's spans and with an event a day, on the clock
//   and in CPU time. The file is caught before the browser writes it to disk.

import { launchEngine } from './engines.mjs';
import { siteDir, startServer } from './harness.mjs';

const CLICKS = 120;
const FILES = 30;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
const verdict = (ok) => (ok ? 'met' : 'MISSED');

// Runs after the page's own handlers of a click (which listen on the control
// itself): forces style and layout of what they put on the page, then takes
// the time from the click, next to the page's own measure of its handler.
async function openMonth(browser, url, width) {
    const page = await browser.newPage();
    await page.setViewport({ width, height: 900 });
    await page.goto(`${url}#calendar=2026-03`, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
    await page.evaluate(() => {
        window.bench = { handler: [], laidOut: [] };
        window.addEventListener('click', (event) => {
            const measure = performance.getEntriesByName('vurizazo-month')[0]
                ?? performance.getEntriesByName('vurizazo-ics')[0];
            if (!measure || measure.startTime !== event.timeStamp) return;
            void document.body.offsetHeight;
            window.bench.laidOut.push(performance.now() - event.timeStamp);
            window.bench.handler.push(measure.duration);
            performance.clearMeasures();
        });
        // The file stays in the page: no download is written.
        document.addEventListener('click', (event) => {
            if (event.target.closest?.('a[download]')) event.preventDefault();
        }, true);
    });
    return page;
}

// CPU time of each click's dispatch on the main thread, from a trace; a click
// dispatched inside another (the download link's) counts with the outer one.
async function clickCpu(page, clicks) {
    await page.tracing.start({ categories: ['devtools.timeline'] });
    await clicks();
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
    const dispatches = trace.traceEvents
        .filter((e) => e.name === 'EventDispatch' && e.ph === 'X' && e.args?.data?.type === 'click')
        .sort((a, b) => a.ts - b.ts);
    const outer = [];
    for (const e of dispatches) {
        const last = outer.at(-1);
        if (last && e.ts < last.ts + last.dur) continue;
        outer.push(e);
    }
    return outer.map((e) => e.tdur / 1000);
}

async function monthAfterClick(browser, url, width, layout) {
    const steps = async (page) => {
        for (let i = 0; i < CLICKS; i += 1) await page.click(i % 24 < 12 ? '#calendar-next' : '#calendar-prev');
    };
    let page = await openMonth(browser, url, width);
    await steps(page);
    const { handler, laidOut } = await page.evaluate(() => window.bench);
    await page.close();
    page = await openMonth(browser, url, width);
    const cpu = await clickCpu(page, () => steps(page));
    await page.close();
    const c = median(cpu);
    console.log(`web  month view (${layout}, ${width} px) after a click, ${laidOut.length} clicks: drawn `
        + `${median(handler).toFixed(3)} ms, drawn and laid out ${median(laidOut).toFixed(3)} ms `
        + `(medians on the clock; 95th percentile ${p95(laidOut).toFixed(3)} ms)`);
    console.log(`web  month view (${layout}) after a click, main thread CPU time of the click `
        + `(handler, style and layout): median ${c.toFixed(3)} ms of ${cpu.length}  (target <= 5 ms: ${verdict(c <= 5)})`);
}

async function icsInPage(browser, url, eachDay) {
    const files = async (page) => {
        if (eachDay) await page.click('#ics-days');
        for (let i = 0; i < FILES; i += 1) await page.click('#ics-download');
    };
    let page = await openMonth(browser, url, 1280);
    await files(page);
    const { handler, laidOut } = await page.evaluate(() => window.bench);
    await page.close();
    page = await openMonth(browser, url, 1280);
    const cpu = (await clickCpu(page, () => files(page))).slice(eachDay ? 1 : 0);
    await page.close();
    const m = median(handler);
    const what = eachDay ? 'with an event a day' : 'months, halls and new year';
    console.log(`web  .ics of 2026 made in the page (${what}), ${handler.length} files: median ${m.toFixed(2)} ms `
        + `from the click to the file (95th percentile ${p95(handler).toFixed(2)} ms; with layout ${median(laidOut).toFixed(2)} ms); `
        + `CPU time of the click ${median(cpu).toFixed(2)} ms  (target <= 20 ms: ${verdict(median(cpu) <= 20 && m <= 20)})`);
}

const server = await startServer();
const engine = await launchEngine('chromium');
const { browser } = engine;
try {
    console.log(`web  ${(await browser.version())}, site ${siteDir}`);
    await monthAfterClick(browser, server.url, 1280, 'grid');
    await monthAfterClick(browser, server.url, 360, 'list');
    await icsInPage(browser, server.url, false);
    await icsInPage(browser, server.url, true);
} finally {
    await engine.close();
    await server.close();
}
