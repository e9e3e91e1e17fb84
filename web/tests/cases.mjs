// The web page's cases: one table, run in every engine (Chromium, Firefox ESR,
// WebKitGTK) by page.test.mjs. Readings are compared with vurizazo-cli --json
// for the same dates; the address, bad input, layout, print and accessibility
// are checked as a person (or a screen reader) would meet them.
//
// To add a case, append {group, name, run} to CASES (a group names the part of
// the page, e.g. 'readings', 'the address'); it then runs in all three engines.
// run(t) gets:
//   t.open(hash, {width, height})  a new page at the site's address + hash,
//                                  its first reading shown; closed after the case
//   t.url                          the site's address
//   t.engine                       {name, version, can} (engines.mjs)
//   t.note(text)                   a line in the test's report
//   t.reference(iso)               vurizazo-cli's reading of that date
//   t.startServer(folder)          a server of the case's own (own origin, so
//                                  its service worker and caches are its own);
//                                  t.track(page) closes a page opened on it
//                                  (engine.newPage, page.goto) after the case
// A page has goto, reload, back, forward, evaluate(fn, ...args), waitFor(fn,
// args), addScript(source), click, type, press, selectAll, errors, title, url,
// and the helpers of harness.mjs work on it (typeDate, pageReading,
// waitForHash). Dates a case compares go through t.reference; list them in
// REFERENCE_DATES below so that vurizazo-cli is asked once. A case that needs
// what only some engines do names it in `needs` ('print', 'devtools',
// 'layout-shift'); the others report it as skipped, with the reason. Keep
// to the page interface otherwise, so that the case means the same in every
// engine.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import {
    expectedFromCli, fieldValue, isoToTyped, pageReading, siteDir, sourceRoot, todayIso, typeDate, waitForHash,
    waitForReading,
} from './harness.mjs';

// Dates as a person types them, with the ISO date vurizazo-cli is asked for.
export const DATES = [
    // 21 and 22 September: the new year of the old reckoning, and the edges of
    // the 144-year circle (22.09.1868 to 21.09.2012)
    { typed: '21.09.1868', iso: '1868-09-21', row: 'day before the circle' },
    { typed: '22.09.1868', iso: '1868-09-22', row: 'first day of the circle, 41st day of month 9' },
    { typed: '21.09.1950', iso: '1950-09-21', row: '21 September inside the circle' },
    { typed: '22.09.1950', iso: '1950-09-22', row: '22 September inside the circle' },
    { typed: '22.09.1871', iso: '1871-09-22', row: '22 September, a 42nd day' },
    { typed: '21.09.1988', iso: '1988-09-21', row: '21 September, a 42nd day' },
    { typed: '21.09.2012', iso: '2012-09-21', row: 'last day of the circle' },
    { typed: '22.09.2012', iso: '2012-09-22', row: 'first day after the circle' },
    // the 41st day of months other than the ninth
    { typed: '10.12.1883', iso: '1883-12-10', row: '41st day of month 2' },
    { typed: '1.3.1884', iso: '1884-03-01', row: '41st day of month 4, typed with one-digit day and month' },
    { typed: '11.04.1975', iso: '1975-04-11', row: '41st day of month 5' },
    // all nine months, typed both ways
    { typed: '21.09.1990', iso: '1990-09-21', row: 'month 1' },
    { typed: '1990-11-01', iso: '1990-11-01', row: 'month 2, typed as ISO 8601' },
    { typed: '01.01.1990', iso: '1990-01-01', row: 'month 3' },
    { typed: '21.01.1990', iso: '1990-01-21', row: 'month 4' },
    { typed: '15.03.1988', iso: '1988-03-15', row: 'month 5' },
    { typed: '12.04.1990', iso: '1990-04-12', row: 'month 6' },
    { typed: '22.05.1990', iso: '1990-05-22', row: 'month 7' },
    { typed: '02.07.1990', iso: '1990-07-02', row: 'month 8' },
    { typed: '11.08.1990', iso: '1990-08-11', row: 'month 9' },
    // all sixteen halls (halls 2, 3, 5, 6, 9 and 1 come with rows above)
    { typed: '28.08.1990', iso: '1990-08-28', row: 'hall 1' },
    { typed: '12.10.1990', iso: '1990-10-12', row: 'hall 3' },
    { typed: '04.11.1990', iso: '1990-11-04', row: 'hall 4' },
    { typed: '25.11.1990', iso: '1990-11-25', row: 'hall 5' },
    { typed: '08.01.1990', iso: '1990-01-08', row: 'hall 7' },
    { typed: '01.02.1990', iso: '1990-02-01', row: 'hall 8' },
    { typed: '26.02.1990', iso: '1990-02-26', row: 'hall 9' },
    { typed: '23.03.1990', iso: '1990-03-23', row: 'hall 10' },
    { typed: '15.04.1990', iso: '1990-04-15', row: 'hall 11' },
    { typed: '07.05.1990', iso: '1990-05-07', row: 'hall 12' },
    { typed: '30.05.1990', iso: '1990-05-30', row: 'hall 13' },
    { typed: '21.06.1990', iso: '1990-06-21', row: 'hall 14' },
    { typed: '14.07.1990', iso: '1990-07-14', row: 'hall 15' },
    { typed: '05.08.1990', iso: '1990-08-05', row: 'hall 16' },
    // years outside the circle, to both ends of the supported years
    { typed: '01.01.0001', iso: '0001-01-01', row: 'first supported day' },
    { typed: '15.06.1500', iso: '1500-06-15', row: 'long before the circle' },
    { typed: '29.02.2000', iso: '2000-02-29', row: 'a leap day' },
    { typed: '14.12.2026', iso: '2026-12-14', row: 'after the circle' },
    { typed: '31.12.9999', iso: '9999-12-31', row: 'last supported day' },
];

// Every date the cases ask vurizazo-cli about.
export const REFERENCE_DATES = [...DATES.map((d) => d.iso), '1950-06-01', '1991-01-01', todayIso()];

// The page shows exactly the reference's numbers and texts; where the reference
// has no text, the page shows a note in its place, never a blank, and the note
// for a year outside the circle gives that year's number in the 144-year circle.
export function assertSameReading(shown, json, label) {
    const expected = expectedFromCli(json);
    assert.deepEqual(shown.numbers, expected.numbers, `${label}: numbers`);
    assert.deepEqual(shown.texts, expected.texts, `${label}: texts`);
    for (const [key, text] of Object.entries(expected.texts)) {
        if (text === null) assert.ok(shown.notes[key]?.trim(), `${label}: a note stands in place of the ${key} text`);
    }
    if (expected.texts.year === null) {
        assert.match(shown.notes.year, /вне/, `${label}: the year note says the date lies outside the circle`);
        assert.deepEqual(shown.notes.year.match(/-?\d+(?=\.$)/)?.[0], String(json.circle_year),
            `${label}: the year note ends with the year of the 144-year circle`);
    }
    assert.equal(shown.when, isoToTyped(json.date), `${label}: the date the reading is for`);
}

const BAD = [
    { typed: '31.02.1990', says: /Такого дня нет/, row: 'a day the month does not have' },
    { typed: '29.02.1900', says: /Такого дня нет/, row: 'no leap day in 1900' },
    { typed: '01.01.0000', says: /с 1 по 9999/, row: 'year 0, before the supported years' },
    { typed: '15/03/1988', says: /ДД\.ММ\.ГГГГ/, row: 'another separator' },
    { typed: '15.03.88', says: /ДД\.ММ\.ГГГГ/, row: 'a two-digit year' },
    { typed: 'вчера', says: /ДД\.ММ\.ГГГГ/, row: 'words' },
    { typed: '', says: /Введите дату/, row: 'nothing' },
];

const WIDTHS = [360, 768, 1280];

const named = (name) => `&name=${encodeURIComponent(name)}`;

// The PDF the engine prints of the page, as words (pdftotext), and its pages.
async function printed(page) {
    const folder = await mkdtemp(path.join(os.tmpdir(), 'vurizazo-print-'));
    try {
        const pdf = path.join(folder, 'reading.pdf');
        await writeFile(pdf, await page.pdf());
        const info = spawnSync('pdfinfo', [pdf], { encoding: 'utf8' });
        assert.equal(info.status, 0, info.stderr);
        const text = spawnSync('pdftotext', ['-enc', 'UTF-8', pdf, '-'], { encoding: 'utf8' });
        assert.equal(text.status, 0, text.stderr);
        return { pages: Number(info.stdout.match(/^Pages:\s+(\d+)$/m)?.[1]), text: words(text.stdout) };
    } finally {
        await rm(folder, { recursive: true, force: true });
    }
}

const words = (s) => s.replace(/\s+/g, ' ').trim();

// The name of the site's cache in a build: the worker's own.
async function cacheName(site) {
    return (await readFile(path.join(site, 'sw.js'), 'utf8')).match(/'(vurizazo-[0-9a-f]{16})'/)[1];
}

// Waits until the site's service worker controls the page and its cache
// holds the build; gives the names of the caches.
async function waitForWorker(page) {
    await page.waitFor(() => navigator.serviceWorker.controller !== null, [], { timeout: 15000 });
    return page.evaluate(() => caches.keys());
}

export const CASES = [
    // ---- readings ----------------------------------------------------------------
    {
        group: 'readings',
        name: 'every typed date shows the reading of vurizazo-cli --json',
        async run(t) {
            const page = await t.open('');
            const covered = { months: new Set(), halls: new Set(), outside: 0 };
            for (const date of DATES) {
                await typeDate(page, date.typed);
                const shown = await pageReading(page);
                const json = t.reference(date.iso);
                assertSameReading(shown, json, `${date.row} (${date.typed})`);
                assert.equal(shown.error, null, `${date.row}: no message`);
                covered.months.add(json.month);
                covered.halls.add(json.hall.number);
                if (json.texts.year === null) covered.outside += 1;
            }
            assert.equal(covered.months.size, 9, 'the table covers all nine months');
            assert.equal(covered.halls.size, 16, 'the table covers all sixteen halls');
            assert.ok(covered.outside >= 4, 'the table has years outside the circle');
        },
    },
    {
        group: 'readings',
        name: 'on opening, the page shows today',
        async run(t) {
            const page = await t.open('');
            const today = todayIso();
            assertSameReading(await pageReading(page), t.reference(today), `today (${today})`);
            assert.equal(await fieldValue(page, '#date'), isoToTyped(today));
        },
    },
    {
        group: 'readings',
        name: 'a date chosen in the browser\'s picker shows its reading',
        async run(t) {
            const page = await t.open('');
            await page.evaluate(() => {
                const picker = document.querySelector('#picker');
                picker.value = '1988-03-15';
                picker.dispatchEvent(new Event('change', { bubbles: true }));
            });
            assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'picker');
            assert.equal(await fieldValue(page, '#date'), '15.03.1988');
        },
    },
    {
        group: 'readings',
        name: 'the whole reading is on screen with the last keystroke, without Enter',
        async run(t) {
            const page = await t.open('');
            await page.click('#date');
            await page.selectAll();
            await page.type('15.03.1988');
            assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'typed without Enter');
        },
    },

    // ---- the address -------------------------------------------------------------
    {
        group: 'the address',
        name: '#date opens that reading, and back returns to the one before',
        async run(t) {
            const page = await t.open('#1988-03-15');
            assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'opened at #1988-03-15');

            await typeDate(page, '22.09.1868');
            await waitForHash(page, '#1868-09-22');
            assertSameReading(await pageReading(page), t.reference('1868-09-22'), 'after typing');

            await page.back();
            await page.waitFor(() => document.querySelector('#when').textContent === '15.03.1988');
            assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'after going back');
            assert.equal(await fieldValue(page, '#date'), '15.03.1988');

            await page.forward();
            await page.waitFor(() => document.querySelector('#when').textContent === '22.09.1868');
            assertSameReading(await pageReading(page), t.reference('1868-09-22'), 'after going forward');
        },
    },
    {
        group: 'the address',
        name: 'back from the first typed date returns to today',
        async run(t) {
            const page = await t.open('');
            await typeDate(page, '15.03.1988');
            await waitForHash(page, '#1988-03-15');
            await page.back();
            await waitForHash(page, '');
            await page.waitFor((today) => document.querySelector('#when').textContent === today,
                [isoToTyped(todayIso())]);
            assertSameReading(await pageReading(page), t.reference(todayIso()), 'back to the bare address');
        },
    },
    {
        group: 'the address',
        name: 'the name travels in the address and comes back from it',
        async run(t) {
            const page = await t.open('#1988-03-15');
            await page.click('#name');
            await page.type('Иван Петров');
            await waitForHash(page, `#1988-03-15${named('Иван Петров')}`);

            const again = await t.open(new URL(await page.url()).hash);
            const shown = await pageReading(again);
            assert.equal(shown.who, 'Иван Петров');
            assert.equal(await fieldValue(again, '#name'), 'Иван Петров');
            assertSameReading(shown, t.reference('1988-03-15'), 'reopened with the name');
            assert.match(await again.title(), /Иван Петров, 15\.03\.1988/);
        },
    },
    {
        group: 'the address',
        name: 'one history entry for each round of typing, however many dates it passes through',
        async run(t) {
            const page = await t.open('#1988-03-15');
            const length = () => page.evaluate(() => history.length);
            const before = await length();
            await typeDate(page, '1.1.1990');
            await waitForHash(page, '#1990-01-01');
            await typeDate(page, '02.01.1990');
            await waitForHash(page, '#1990-01-02');
            assert.equal(await length(), before + 2, 'one entry for each of two rounds');

            // One round that shows two complete dates before Enter.
            await page.click('#date');
            await page.selectAll();
            await page.type('01.01.1990');
            await waitForHash(page, '#1990-01-01');
            await page.press('Backspace');
            await page.type('1');
            await page.press('Enter');
            await waitForHash(page, '#1991-01-01');
            assertSameReading(await pageReading(page), t.reference('1991-01-01'), 'the round\'s last date');
            assert.equal(await length(), before + 3, 'one entry for the round of two dates');
        },
    },

    // ---- bad input ---------------------------------------------------------------
    {
        group: 'bad input',
        name: 'a message beside the field, and the previous reading stays',
        async run(t) {
            const page = await t.open('#1988-03-15');
            const good = await pageReading(page);
            for (const bad of BAD) {
                await typeDate(page, bad.typed);
                const shown = await pageReading(page);
                assert.match(shown.error ?? '', bad.says, `${bad.row}: the message`);
                assert.deepEqual([shown.numbers, shown.texts, shown.when], [good.numbers, good.texts, good.when],
                    `${bad.row}: the reading stays`);
                assert.equal(await page.evaluate(() => document.querySelector('#date').getAttribute('aria-invalid')),
                    'true');
                assert.equal(await page.evaluate(() => location.hash), '#1988-03-15', `${bad.row}: the address stays`);
            }
            // The message sits beside the field and names it for a screen reader.
            const placement = await page.evaluate(() => {
                const field = document.querySelector('#date').getBoundingClientRect();
                const message = document.querySelector('#date-error').getBoundingClientRect();
                return {
                    gap: message.top - field.bottom,
                    described: document.querySelector('#date').getAttribute('aria-describedby').split(' '),
                };
            });
            assert.ok(placement.gap >= 0 && placement.gap < 60, `message right under the field (${placement.gap} px)`);
            assert.ok(placement.described.includes('date-error'));

            await typeDate(page, '22.09.2012');
            const fixed = await pageReading(page);
            assert.equal(fixed.error, null, 'a valid date clears the message');
            assertSameReading(fixed, t.reference('2012-09-22'), 'after the message');
        },
    },
    {
        group: 'bad input',
        name: 'while typing, only a complete impossible date gets a message',
        async run(t) {
            const page = await t.open('#1988-03-15');
            await page.click('#date');
            await page.selectAll();
            await page.type('31.02.199');
            assert.equal((await pageReading(page)).error, null, 'no message for an unfinished date');
            await page.type('0');
            assert.match((await pageReading(page)).error ?? '', /Такого дня нет/);
        },
    },
    {
        group: 'bad input',
        name: 'a bad address gets the same message and the page still reads',
        async run(t) {
            const page = await t.open('#1990-02-31');
            const shown = await pageReading(page);
            assert.match(shown.error ?? '', /Адрес страницы.*Такого дня нет/);
            assertSameReading(shown, t.reference(todayIso()), 'today in place of a bad address');
        },
    },
    {
        group: 'bad input',
        name: 'typed text is never inserted as markup',
        async run(t) {
            const markup = '<img src=x onerror="window.injected=1"><b>жирный</b>';
            const page = await t.open(`#1988-03-15${named(markup)}`);
            await page.click('#name');
            await page.press('End');
            await page.type('<i>x</i>');
            await typeDate(page, '<script>window.injected=1</script>');
            const found = await page.evaluate(() => ({
                injected: window.injected ?? null,
                markup: document.querySelectorAll('main img, main b, main i, main script').length,
                who: document.querySelector('#who').textContent,
                error: document.querySelector('#date-error').textContent,
            }));
            assert.equal(found.injected, null);
            assert.equal(found.markup, 0);
            assert.equal(found.who, `${markup}<i>x</i>`);
            assert.match(found.error, /<script>window\.injected=1<\/script>/);
        },
    },
    {
        group: 'bad input',
        name: 'a 100 kB bad date in the address is quoted short in its message',
        async run(t) {
            const page = await t.open('#1988-03-15');
            const long = '9'.repeat(100 * 1024);
            await page.evaluate((hash) => { location.hash = hash; }, `#${long}`);
            await page.waitFor(() => !document.querySelector('#date-error').hidden);
            const shown = await pageReading(page);
            assert.ok(shown.error.length < 200, `a message of ${shown.error.length} characters`);
            assert.equal(shown.error, `Адрес страницы: «${'9'.repeat(60)}…» — не дата. `
                + 'Введите её в виде ДД.ММ.ГГГГ, например 15.03.1988.');
            assertSameReading(shown, t.reference('1988-03-15'), 'the reading stays');
        },
    },

    // ---- name and reading ----------------------------------------------------
    {
        group: 'name and reading',
        name: 'a name from the address is cut to 200 characters, and the field takes no more',
        async run(t) {
            const long = `Иван ${'x'.repeat(100 * 1024)}`;
            const page = await t.open(`#1988-03-15${named(long)}`);
            const capped = long.slice(0, 200);
            assert.equal(await fieldValue(page, '#name'), capped, 'the field');
            assert.equal((await pageReading(page)).who, capped, 'the name over the reading');
            assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'with a long name');
            await waitForHash(page, `#1988-03-15${named(capped)}`);
            assert.ok((await page.title()).startsWith(`${capped}, 15.03.1988`), 'the title');
            // At the limit, typing adds nothing.
            await page.click('#name');
            await page.press('End');
            await page.type('abc');
            assert.equal(await fieldValue(page, '#name'), capped, 'typed past the limit');

            // A cut never splits a character written as two UTF-16 units.
            const astral = `${'a'.repeat(199)}😀b`;
            await page.evaluate((hash) => { location.hash = hash; }, `#1990-01-01${named(astral)}`);
            await page.waitFor(() => document.querySelector('#when').textContent === '01.01.1990');
            assert.equal(await fieldValue(page, '#name'), 'a'.repeat(199));
            await waitForHash(page, `#1990-01-01${named('a'.repeat(199))}`);
            assert.deepEqual(await page.errors(), []);
        },
    },
    {
        group: 'name and reading',
        name: 'an address with a bad date and a new name keeps the previous name with the previous reading',
        async run(t) {
            const page = await t.open(`#1950-06-01${named('Иван')}`);
            await page.evaluate(() => { location.hash = `#1988-02-30&name=${encodeURIComponent('Мария')}`; });
            await page.waitFor(() => !document.querySelector('#date-error').hidden);
            const shown = await pageReading(page);
            assert.match(shown.error, /Адрес страницы.*Такого дня нет/);
            assertSameReading(shown, t.reference('1950-06-01'), 'the previous reading');
            assert.equal(shown.who, 'Иван', 'the name over the reading');
            assert.equal(await fieldValue(page, '#name'), 'Иван', 'the name field');
            assert.match(await page.title(), /^Иван, 01\.06\.1950/, 'the title');
            if (t.engine.can.has('print')) {
                const paper = await printed(page);
                assert.ok(paper.text.includes('Иван') && paper.text.includes('01.06.1950'), 'on paper: Иван, 01.06.1950');
                assert.ok(!paper.text.includes('Мария'), 'on paper: not Мария');
            }
        },
    },
    {
        group: 'name and reading',
        name: 'ПОДЕЛИТЬСЯ shares the reading\'s address, or copies it and says so',
        async run(t) {
            const page = await t.open(`#1988-03-15${named('Иван Петров')}`);
            const expected = `${t.url}#1988-03-15${named('Иван Петров')}`;
            // Where the browser has no clipboard for the page, the note gives
            // the address to copy by hand.
            await page.evaluate(() => {
                window.copied = [];
                const clipboard = navigator.clipboard;
                const write = clipboard?.writeText?.bind(clipboard);
                if (write) clipboard.writeText = (text) => write(text).then(() => { window.copied.push(text); });
            });
            assert.equal(await page.evaluate(() => typeof navigator.share), 'undefined',
                'no Web Share here (a desktop browser)');
            await page.click('#share');
            await page.waitFor(() => !document.querySelector('#share-note').hidden);
            const note = await page.evaluate(() => ({
                text: document.querySelector('#share-note').textContent,
                copied: window.copied,
                visible: document.querySelector('#share-note').getBoundingClientRect().height > 0,
            }));
            assert.ok(note.visible, 'the note is on screen');
            t.note(note.copied.length ? 'copied to the clipboard' : 'no clipboard for the page: the address shown');
            if (note.copied.length) {
                assert.deepEqual(note.copied, [expected], 'the address copied');
                assert.match(note.text, /скопирован/);
            } else {
                assert.equal(note.text, `Скопируйте адрес расчёта: ${expected}`);
            }
            await typeDate(page, '22.09.1868');
            assert.equal(await page.evaluate(() => document.querySelector('#share-note').hidden), true,
                'the note goes with a new reading');

            // Web Share, where the browser has it: the address, straight away.
            await page.evaluate(() => {
                window.shared = [];
                navigator.share = (data) => { window.shared.push(data); return Promise.resolve(); };
            });
            await page.click('#share');
            await page.waitFor(() => window.shared.length > 0);
            const shared = await page.evaluate(() => window.shared);
            assert.equal(shared.length, 1);
            assert.equal(shared[0].url, `${t.url}#1868-09-22${named('Иван Петров')}`);
            assert.equal(await page.evaluate(() => document.querySelector('#share-note').hidden), true);
        },
    },

    // ---- the app -------------------------------------------------------------
    {
        group: 'the app',
        name: 'once loaded, the page reloads and reads dates with the server gone',
        async run(t) {
            const server = await t.startServer(siteDir);
            const page = t.track(await t.engine.newPage());
            await page.goto(`${server.url}#1988-03-15`);
            await waitForReading(page);
            assert.deepEqual(await waitForWorker(page), [await cacheName(siteDir)], 'one cache, this build\'s');
            await server.close();

            await page.reload();
            await waitForReading(page);
            assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'reloaded offline');
            for (const date of ['21.09.2012', '1990-11-01']) {
                await typeDate(page, date);
                const iso = date.includes('-') ? date : date.split('.').reverse().join('-');
                assertSameReading(await pageReading(page), t.reference(iso), `typed offline: ${date}`);
            }
        },
    },
    {
        group: 'the app',
        name: 'a new build is taken up at the next visit, and the old cache is deleted',
        async run(t) {
            // The second build: the same site with one file changed, finished
            // as the build finishes it.
            const second = await mkdtemp(path.join(os.tmpdir(), 'vurizazo-second-build-'));
            try {
                await cp(siteDir, second, { recursive: true });
                const html = await readFile(path.join(second, 'index.html'), 'utf8');
                await writeFile(path.join(second, 'index.html'), html.replace(
                    '<p class="lead">Дата рождения в древнем славянском летоисчислении</p>',
                    '<p class="lead">Дата рождения в древнем славянском летоисчислении (вторая сборка)</p>'));
                const finish = spawnSync('sh', [path.join(sourceRoot, 'scripts/finish-web-site.sh'), second],
                    { encoding: 'utf8' });
                assert.equal(finish.status, 0, finish.stderr);
                const [oldCache, newCache] = [await cacheName(siteDir), await cacheName(second)];
                assert.notEqual(oldCache, newCache, 'the second build has a cache of its own');

                const server = await t.startServer(siteDir);
                const page = t.track(await t.engine.newPage());
                await page.goto(`${server.url}#1988-03-15`);
                await waitForReading(page);
                assert.deepEqual(await waitForWorker(page), [oldCache]);

                await server.serve(second);
                await page.reload();
                await waitForReading(page);
                await page.waitFor((name) => caches.keys().then((names) => names.length === 1 && names[0] === name),
                    [newCache], { timeout: 15000 });
                await page.reload();
                await waitForReading(page);
                assert.match(await page.evaluate(() => document.querySelector('.lead').textContent), /вторая сборка/,
                    'the changed file shows after a reload');
                assert.deepEqual(await page.evaluate(() => caches.keys()), [newCache], 'only the new cache is left');
                assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'the new build reads');
            } finally {
                await rm(second, { recursive: true, force: true });
            }
        },
    },
    {
        group: 'the app',
        name: 'Chromium finds the app installable, with a manifest that parses cleanly',
        needs: 'devtools',
        async run(t) {
            const page = await t.open('#1988-03-15');
            await waitForWorker(page);
            const session = await page.page.createCDPSession();
            const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
            assert.deepEqual(installabilityErrors, []);
            const manifest = await session.send('Page.getAppManifest');
            assert.deepEqual(manifest.errors, []);
            assert.equal(new URL(manifest.url).pathname, '/manifest.webmanifest');
            const parsed = manifest.parsed ?? JSON.parse(manifest.data);
            assert.equal(parsed.lang ?? JSON.parse(manifest.data).lang, 'ru');
            await session.detach();
        },
    },
    {
        group: 'the app',
        name: 'nothing on screen moves while the page loads and the reading arrives',
        needs: 'layout-shift',
        async run(t) {
            // First visits (a fresh profile each, nothing kept), in the windows
            // of Lighthouse's desktop and mobile presets; a shift can depend
            // on how the page's bytes happen to arrive, so each is loaded a
            // few times.
            for (const [width, height] of [[1350, 940], [412, 823]]) {
                for (let i = 0; i < 4; i += 1) {
                    const context = await t.engine.browser.createBrowserContext();
                    try {
                        const page = await context.newPage();
                        await page.setViewport({ width, height });
                        await page.evaluateOnNewDocument(() => {
                            window.shifts = [];
                            new PerformanceObserver((list) => {
                                for (const entry of list.getEntries()) {
                                    window.shifts.push(`${entry.value.toFixed(4)}: ${entry.sources
                                        .map((s) => `${s.node?.nodeName}.${s.node?.className}`).join(', ')}`);
                                }
                            }).observe({ type: 'layout-shift', buffered: true });
                            // Frames from the very start, as a visible tab draws them.
                            const tick = () => { if (!window.vzStop) requestAnimationFrame(tick); };
                            requestAnimationFrame(tick);
                        });
                        await page.goto(`${t.url}#1988-03-15`, { waitUntil: 'load' });
                        await page.waitForFunction(() => performance.getEntriesByName('vurizazo-first-reading').length > 0);
                        await page.evaluate(() => new Promise((resolve) => { setTimeout(resolve, 300); }));
                        const shifts = await page.evaluate(() => { window.vzStop = true; return window.shifts; });
                        assert.deepEqual(shifts, [], `${width} × ${height}, load ${i + 1}`);
                    } finally {
                        await context.close();
                    }
                }
            }
        },
    },

    // ---- the page itself ---------------------------------------------------------
    {
        group: 'the page itself',
        name: 'every request goes to the page\'s own server, and nothing fails',
        async run(t) {
            // A server of its own: a first visit, before any worker keeps the files.
            const server = await t.startServer(siteDir);
            const page = t.track(await t.engine.newPage());
            await page.goto(`${server.url}#1988-03-15`);
            await waitForReading(page);
            await typeDate(page, '22.09.1868');
            await page.click('#pick');
            await waitForWorker(page);
            const origin = new URL(server.url).origin;
            const resources = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
            assert.deepEqual(resources.filter((url) => !url.startsWith(`${origin}/`)), [], 'requests elsewhere');
            assert.deepEqual(await page.errors(), [], 'errors and warnings in the page');
            assert.deepEqual(server.requests.filter((r) => r.status >= 400), [],
                'requests the server could not answer');
            const files = new Set(server.requests.map((r) => new URL(r.url, origin).pathname));
            for (const file of ['/', '/app.js', '/vurizazo.js', '/vurizazo.wasm', '/style.css', '/sw.js',
                '/manifest.webmanifest', '/icon-512.png']) {
                assert.ok(files.has(file), `${file} came from the server`);
            }
        },
    },
    {
        group: 'the page itself',
        name: 'keyboard only: Tab to the fields, type, Enter',
        async run(t) {
            const page = await t.open('');
            await page.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'name');
            await page.type('Мария');
            await page.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'date');
            await page.selectAll();
            await page.type('11.08.1990');
            await page.press('Enter');
            const shown = await pageReading(page);
            assert.equal(shown.who, 'Мария');
            assertSameReading(shown, t.reference('1990-08-11'), 'keyboard only');
            assert.match(shown.status, /11\.08\.1990/, 'the live region tells the new reading');
            // On from the date field: the calendar button, РАСЧЁТ, ПЕЧАТЬ, ПОДЕЛИТЬСЯ.
            const order = [];
            for (let i = 0; i < 4; i += 1) {
                await page.press('Tab');
                order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent.trim()));
            }
            assert.deepEqual(order, ['pick', 'РАСЧЁТ', 'print', 'share']);
        },
    },
    {
        group: 'the page itself',
        name: 'no horizontal scrolling at 360, 768 and 1280 pixels',
        async run(t) {
            const assertFits = async (page, state) => {
                const overflow = await page.evaluate(() => {
                    const wide = [...document.querySelectorAll('body *')]
                        .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
                        .filter((e) => !e.closest('.visually-hidden'))
                        .map((e) => e.id || e.className || e.tagName);
                    return {
                        width: window.innerWidth,
                        scroll: document.documentElement.scrollWidth,
                        client: document.documentElement.clientWidth,
                        wide,
                    };
                });
                assert.ok(overflow.scroll <= overflow.client, `${state}: page ${overflow.scroll} px wide`);
                assert.deepEqual(overflow.wide, [], `${state}: elements past the right edge`);
                return overflow;
            };
            for (const width of WIDTHS) {
                const page = await t.open(`#1988-03-15${named('Иван Петров')}`, { width, height: 800 });
                const { width: laidOut } = await assertFits(page, `${width} px`);
                assert.equal(laidOut, width, `laid out ${width} px wide`);
                const smallest = await page.evaluate(() => Math.min(...[...document.querySelectorAll('main *')]
                    .filter((e) => [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()))
                    .filter((e) => !e.closest('.visually-hidden'))
                    .map((e) => parseFloat(getComputedStyle(e).fontSize))));
                assert.ok(smallest >= 13, `${width} px: smallest type ${smallest} px`);
                await t.screenshot?.(page, `web-${width}.png`);
                // Long words with no place to break: a name, a bad date and its message.
                await page.click('#name');
                await page.type('Ж'.repeat(120));
                await typeDate(page, '9'.repeat(120));
                await typeDate(page, '22.09.2012');
                await assertFits(page, `${width} px, long name`);
                await typeDate(page, '9'.repeat(120));
                await assertFits(page, `${width} px, long name and a long bad date`);
                await page.close();
            }
        },
    },
    {
        group: 'the page itself',
        name: 'print gives one clean page with the name, the date and the five readings',
        needs: 'print',
        async run(t) {
            const page = await t.open(`#1988-03-15${named('Иван Петров')}`);
            const paper = await printed(page);
            assert.equal(paper.pages, 1, 'one page');
            const json = t.reference('1988-03-15');
            assert.ok(paper.text.includes('Иван Петров'), 'the name');
            assert.ok(paper.text.includes('15.03.1988'), 'the date');
            for (const [key, value] of Object.entries(json.texts)) {
                assert.ok(paper.text.includes(words(value)), `the ${key} reading`);
            }
            assert.ok(paper.text.split(' ').includes(String(json.smzh_year)), 'the numbers');
            for (const control of ['РАСЧЁТ', 'ПЕЧАТЬ', 'Ф.И.О.', 'ДД.ММ.ГГГГ']) {
                assert.ok(!paper.text.includes(control), `no ${control} on paper`);
            }
        },
    },
    {
        group: 'the page itself',
        name: 'axe-core finds no accessibility violations',
        async run(t) {
            const axe = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
            const page = await t.open(`#1988-03-15${named('Иван Петров')}`);
            const check = async (state) => {
                const violations = await page.evaluate(async () => {
                    const results = await window.axe.run(document, { resultTypes: ['violations'] });
                    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
                });
                assert.deepEqual(violations, [], state);
            };
            // The policy of the page does not let a test script in; the driver's
            // own channel runs it instead.
            await page.addScript(axe);
            await check('a reading');
            await typeDate(page, '31.02.1990');
            await check('a reading with a message');
            await typeDate(page, '22.09.2012');
            await check('a date outside the circle');
        },
    },
];
