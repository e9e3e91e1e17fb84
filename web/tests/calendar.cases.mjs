// The month view's cases, in the form of cases.mjs (page.test.mjs runs them in
// every engine after the page's own): the days of a month against
// vurizazo-cli calendar --json, the address and history, a day's reading, the
// .ics file made in the page against vurizazo-cli calendar --ics, keyboard use,
// layout at 360 and 1280 pixels and axe-core.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';

import { pageReading, waitForHash } from './harness.mjs';
import { assertSameReading } from './cases.mjs';

const MONTHS = ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь',
    'Ноябрь', 'Декабрь'];

function cli(...args) {
    const program = process.env.VURIZAZO_CLI;
    if (!program) throw new Error('VURIZAZO_CLI names no vurizazo-cli program');
    const run = spawnSync(program, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
    if (run.error) throw run.error;
    if (run.status !== 0) throw new Error(`vurizazo-cli ${args.join(' ')} exited with ${run.status}: ${run.stderr}`);
    return run.stdout;
}

// vurizazo-cli calendar YEAR --json, asked for once a year.
const calendars = new Map();
function calendarOf(year) {
    if (!calendars.has(year)) calendars.set(year, JSON.parse(cli('calendar', String(year), '--json')));
    return calendars.get(year);
}

const pad = (n, w) => String(n).padStart(w, '0');
const monthHash = (year, month) => `#calendar=${pad(year, 4)}-${pad(month, 2)}`;
const withoutStamp = (text) => text.replace(/^DTSTAMP:\d{8}T\d{6}Z\r\n/gm, '');

// The month as the page shows it: its title, its layout, and each day as the
// eye sees it (hidden words left out), with the reading its link opens, what
// the day is marked with, and what its link says to a screen reader.
function shownMonth(page) {
    return page.evaluate(() => {
        const visible = (node) => {
            if (!node) return null;
            const copy = node.cloneNode(true);
            for (const hidden of copy.querySelectorAll('.visually-hidden')) hidden.remove();
            return copy.textContent.trim();
        };
        const section = document.querySelector('#calendar');
        const table = section.querySelector('table') ?? document.createElement('table');
        const cells = [...table.querySelectorAll('tbody td, tbody tr.day')];
        return {
            shown: !section.hidden && getComputedStyle(section).display !== 'none',
            formShown: getComputedStyle(document.querySelector('#query')).display !== 'none',
            title: document.querySelector('#calendar-title').textContent,
            layout: table.className,
            leadingBlanks: cells.findIndex((cell) => !cell.classList.contains('blank')),
            weeks: [...table.querySelectorAll('tbody tr')].filter((row) => !row.hidden).length,
            error: document.querySelector('#calendar-error').hidden ? null
                : document.querySelector('#calendar-error').textContent,
            days: [...table.querySelectorAll('.day')].map((day) => ({
                href: day.querySelector('a').getAttribute('href'),
                gregorian: visible(day.querySelector('.gregorian')),
                old: visible(day.querySelector('.old')),
                hall: visible(day.querySelector('.hall')),
                newYear: visible(day.querySelector('.mark-year')),
                monthStart: day.classList.contains('month-start'),
                hallStart: day.classList.contains('hall-start'),
                today: day.querySelector('a').getAttribute('aria-current') === 'date',
                said: day.querySelector('a').getAttribute('aria-label'),
            })),
        };
    });
}

// The days of a Gregorian month as vurizazo-cli gives them, with which of
// them begin a month, a hall or the old year.
function expectedMonth(year, month) {
    const cal = calendarOf(year);
    const prefix = `${pad(year, 4)}-${pad(month, 2)}-`;
    const monthStarts = new Set(cal.months.map((s) => s.from));
    const hallStarts = new Set(cal.halls.map((s) => s.from));
    return cal.days.filter((d) => d.date.startsWith(prefix)).map((d) => ({
        href: `#${d.date}`,
        gregorian: String(Number(d.date.slice(8))),
        old: `${d.day} ${d.month_name}`,
        hall: d.hall_name,
        // The calendar's spans begin on 1 January whatever began before: null,
        // not known from them.
        monthStart: d.date.endsWith('-01-01') ? null : monthStarts.has(d.date),
        hallStart: d.date.endsWith('-01-01') ? null : hallStarts.has(d.date),
    }));
}

function assertMonth(shown, year, month, label) {
    const expected = expectedMonth(year, month);
    assert.equal(shown.title, `${MONTHS[month - 1]} ${year}`, `${label}: title`);
    // The grid names the hall in full, the list under the column "Чертог".
    const core = (d) => ({ href: d.href, gregorian: d.gregorian, old: d.old, hall: d.hall.replace(/^Чертог /, '') });
    assert.deepEqual(shown.days.map(core), expected.map(core), `${label}: days`);
    for (const [i, d] of expected.entries()) {
        const day = shown.days[i];
        if (d.monthStart !== null) assert.equal(day.monthStart, d.monthStart, `${label}: ${d.href} begins a month`);
        if (d.hallStart !== null) assert.equal(day.hallStart, d.hallStart, `${label}: ${d.href} begins a hall`);
        assert.equal(/начало месяца/.test(day.said), day.monthStart, `${label}: ${d.href} says whether a month begins`);
        assert.equal(/начало Чертога/.test(day.said), day.hallStart, `${label}: ${d.href} says whether a hall begins`);
    }
    if (shown.layout === 'month-grid') {
        // Monday first: the first day sits under its weekday.
        const first = new Date(0);
        first.setUTCFullYear(year, month - 1, 1);   // Date.UTC would take year 1 for 1901
        const weekday = first.getUTCDay();
        assert.equal(shown.leadingBlanks, (weekday + 6) % 7, `${label}: the first day's column`);
        assert.equal(shown.weeks, Math.ceil((shown.leadingBlanks + expected.length) / 7), `${label}: rows of weeks`);
    }
}

// Keeps what the page hands to the browser to save: the file and its name.
function catchDownloads(page) {
    return page.evaluate(() => {
        window.vzSaved = [];
        const make = URL.createObjectURL.bind(URL);
        URL.createObjectURL = (blob) => {
            const url = make(blob);
            window.vzSaved.push({ url, blob, name: null });
            return url;
        };
        document.addEventListener('click', (event) => {
            const link = event.target.closest?.('a[download]');
            const saved = window.vzSaved.find((s) => s.url === link?.href);
            if (saved) {
                saved.name = link.download;
                event.preventDefault();   // the file is read here, not written to disk
            }
        }, true);
    });
}

function savedFile(page) {
    return page.evaluate(async () => {
        const saved = window.vzSaved.at(-1);
        return saved && { name: saved.name, type: saved.blob.type, text: await saved.blob.text() };
    });
}

async function assertFits(page, state) {
    const overflow = await page.evaluate(() => {
        const wide = [...document.querySelectorAll('body *')]
            .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
            .filter((e) => !e.closest('.visually-hidden'))
            .map((e) => e.id || e.className || e.tagName);
        const smallest = Math.min(...[...document.querySelectorAll('#calendar *')]
            .filter((e) => [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()))
            .filter((e) => !e.closest('.visually-hidden'))
            .map((e) => parseFloat(getComputedStyle(e).fontSize)));
        return { scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth, wide, smallest };
    });
    assert.ok(overflow.scroll <= overflow.client, `${state}: page ${overflow.scroll} px wide`);
    assert.deepEqual(overflow.wide, [], `${state}: elements past the right edge`);
    assert.ok(overflow.smallest >= 13, `${state}: smallest type ${overflow.smallest} px`);
}

const titleIs = (page, title) => page.waitFor((t) => document.querySelector('#calendar-title').textContent === t, [title]);

export const CALENDAR_CASES = [
    {
        group: 'the month view',
        name: 'a month with 22 September and a leap February show the days of vurizazo-cli calendar --json',
        async run(t) {
            for (const { width, layout } of [{ width: 1280, layout: 'month-grid' }, { width: 360, layout: 'month-list' }]) {
                for (const [year, month] of [[2026, 9], [2024, 2], [1, 1]]) {
                    const label = `${width} px, ${year}-${month}`;
                    const page = await t.open(monthHash(year, month), { width, height: 900 });
                    const shown = await shownMonth(page);
                    assert.ok(shown.shown && !shown.formShown, `${label}: the month in place of the form`);
                    assert.equal(shown.layout, layout, `${label}: layout`);
                    assert.equal(shown.error, null);
                    assertMonth(shown, year, month, label);
                    if (year === 2026) {
                        const newYear = t.reference('2026-09-22').smzh_year;
                        assert.deepEqual(shown.days.filter((d) => d.newYear).map((d) => [d.href, d.newYear]),
                            [['#2026-09-22', `Новолетие ${newYear}`]], `${label}: the old year begins on 22 September`);
                    }
                    await page.close();
                }
            }
        },
    },
    {
        group: 'the month view',
        name: 'today is marked, and the way in from a reading opens its month',
        async run(t) {
            const now = new Date();
            const page = await t.open('#1988-03-15');
            await page.click('#to-calendar');
            await waitForHash(page, '#calendar=1988-03');
            await titleIs(page, 'Март 1988');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'calendar-title', 'focus on the month');
            assert.deepEqual((await shownMonth(page)).days.filter((d) => d.today), [], 'no today in March 1988');
            await page.click('#calendar-today');
            await titleIs(page, `${MONTHS[now.getMonth()]} ${now.getFullYear()}`);
            const today = (await shownMonth(page)).days.filter((d) => d.today).map((d) => d.gregorian);
            assert.deepEqual(today, [String(new Date().getDate())]);
        },
    },
    {
        group: 'the month view',
        name: 'previous and next month, the address, Back and Forward, and the way back to the reading',
        async run(t) {
            const page = await t.open('#1988-03-15');
            await page.click('#to-calendar');
            await titleIs(page, 'Март 1988');
            await page.click('#calendar-next');
            await titleIs(page, 'Апрель 1988');
            await waitForHash(page, '#calendar=1988-04');
            for (const [title, hash] of [['Март 1988', '#calendar=1988-03'], ['Февраль 1988', '#calendar=1988-02']]) {
                await page.click('#calendar-prev');
                await titleIs(page, title);
                await waitForHash(page, hash);
            }
            assertMonth(await shownMonth(page), 1988, 2, 'after two steps back');
            await page.back();
            await titleIs(page, 'Март 1988');
            await page.back();
            await titleIs(page, 'Апрель 1988');
            await page.forward();
            await titleIs(page, 'Март 1988');
            assert.equal(await page.evaluate(() => location.hash), '#calendar=1988-03');
            await page.click('#calendar-back');
            await waitForHash(page, '#1988-03-15');
            assertSameReading(await pageReading(page), t.reference('1988-03-15'), 'back at the reading');
            assert.equal((await shownMonth(page)).shown, false, 'the month view is gone');
        },
    },
    {
        group: 'the month view',
        name: 'the first and last months, and an address that names no month',
        async run(t) {
            const page = await t.open('#calendar=0001-01');
            assert.equal(await page.evaluate(() => document.querySelector('#calendar-prev').hasAttribute('href')), false);
            await page.click('#calendar-next');
            await titleIs(page, 'Февраль 1');
            const last = await t.open('#calendar=9999-12');
            assertMonth(await shownMonth(last), 9999, 12, 'December 9999');
            assert.equal(await last.evaluate(() => document.querySelector('#calendar-next').hasAttribute('href')), false);
            const now = new Date();
            for (const hash of ['#calendar=2026-13', '#calendar=0000-05', '#calendar=10000-01']) {
                const bad = await t.open(hash);
                const shown = await shownMonth(bad);
                if (hash === '#calendar=10000-01') {
                    // not a calendar address at all: a date the page cannot read
                    assert.equal(shown.shown, false, hash);
                    assert.match((await pageReading(bad)).error ?? '', /Адрес страницы/);
                    continue;
                }
                assert.match(shown.error ?? '', /Адрес страницы: месяца .* нет/, hash);
                assert.equal(shown.title, `${MONTHS[now.getMonth()]} ${now.getFullYear()}`, hash);
            }
        },
    },
    {
        group: 'the month view',
        name: 'a click on a day opens its reading, and Back returns to the month',
        async run(t) {
            const page = await t.open('#calendar=2026-09');
            await page.click('a[href="#2026-09-22"]');
            await waitForHash(page, '#2026-09-22');
            assertSameReading(await pageReading(page), t.reference('2026-09-22'), 'the day clicked');
            await page.back();
            await titleIs(page, 'Сентябрь 2026');
            assert.equal((await shownMonth(page)).shown, true);
        },
    },
    {
        group: 'the month view',
        name: 'keyboard only: through the months and into a day',
        async run(t) {
            const page = await t.open('#1988-03-15');
            // From the control before it (ПОДЕЛИТЬСЯ): the way into the calendar.
            await page.evaluate(() => document.querySelector('#share').focus());
            await page.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'to-calendar');
            await page.press('Enter');
            await titleIs(page, 'Март 1988');
            const order = [];
            for (let i = 0; i < 5; i += 1) {
                await page.press('Tab');
                order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute('href')));
            }
            assert.deepEqual(order, ['calendar-back', 'calendar-prev', 'calendar-today', 'calendar-next', '#1988-03-01']);
            await page.evaluate(() => document.querySelector('#calendar-next').focus());
            await page.press('Enter');
            await titleIs(page, 'Апрель 1988');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'calendar-next', 'focus stays on the control');
            await page.evaluate(() => document.querySelector('a[href="#1988-04-05"]').focus());
            await page.press('Enter');
            await waitForHash(page, '#1988-04-05');
            assertSameReading(await pageReading(page), t.reference('1988-04-05'), 'the day chosen by keyboard');
        },
    },
    {
        group: 'the month view',
        name: 'the .ics made in the page is vurizazo-cli calendar --ics but for DTSTAMP',
        async run(t) {
            const page = await t.open('#calendar=2026-09');
            await catchDownloads(page);
            for (const [days, args, name] of [[false, ['--ics'], 'vurizazo-2026.ics'],
                [true, ['--ics', '--ics-days'], 'vurizazo-2026-days.ics']]) {
                const before = Math.floor(Date.now() / 1000);
                if (days !== await page.evaluate(() => document.querySelector('#ics-days').checked)) {
                    await page.click('#ics-days');
                }
                await page.click('#ics-download');
                await page.waitFor((n) => window.vzSaved.length === n && window.vzSaved.at(-1).name !== null,
                    [days ? 2 : 1]);
                const file = await savedFile(page);
                assert.equal(file.name, name);
                assert.equal(file.type, 'text/calendar;charset=utf-8');
                assert.equal(withoutStamp(file.text), withoutStamp(cli('calendar', '2026', ...args)), name);
                const stamps = new Set(file.text.match(/^DTSTAMP:\d{8}T\d{6}Z\r$/gm));
                assert.equal(stamps.size, 1, 'one DTSTAMP, the time it was made');
                const [, y, mo, d, h, mi, s] = [...stamps][0].match(/(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)/);
                const stamp = Date.UTC(+y, mo - 1, +d, +h, +mi, +s) / 1000;
                assert.ok(stamp >= before - 1 && stamp <= Date.now() / 1000 + 1, `DTSTAMP ${[...stamps][0]}`);
            }
            // The year of the month on screen.
            await page.click('#calendar-next');
            await page.click('#calendar-next');
            await page.click('#calendar-next');
            await page.click('#calendar-next');
            await titleIs(page, 'Январь 2027');
            await page.click('#ics-days');
            await page.click('#ics-download');
            await page.waitFor(() => window.vzSaved.length === 3 && window.vzSaved.at(-1).name !== null);
            const file = await savedFile(page);
            assert.equal(file.name, 'vurizazo-2027.ics');
            assert.equal(withoutStamp(file.text), withoutStamp(cli('calendar', '2027', '--ics')));
        },
    },
    {
        group: 'the month view',
        name: 'no horizontal scrolling at 360 and 1280 pixels',
        async run(t) {
            for (const width of [360, 1280]) {
                const page = await t.open(`${monthHash(2026, 9)}`, { width, height: 900 });
                await assertFits(page, `${width} px`);
                await t.screenshot?.(page, `web-calendar-${width}.png`);
                await page.close();
            }
        },
    },
    {
        group: 'the month view',
        name: 'axe-core finds no accessibility violations in the grid or the list',
        async run(t) {
            const axe = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
            for (const width of [1280, 360]) {
                const page = await t.open(monthHash(2026, 9), { width, height: 900 });
                await page.addScript(axe);
                const violations = await page.evaluate(async () => {
                    const results = await window.axe.run(document, { resultTypes: ['violations'] });
                    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
                });
                assert.deepEqual(violations, [], `${width} px`);
                await page.close();
            }
        },
    },
];
