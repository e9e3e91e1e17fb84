// The page's script. It reads what the person types, hands it to the core
// compiled to WebAssembly (vurizazo.js and vurizazo.wasm, built from
// web/exports.cpp) and lays out what comes back. Every date rule and every
// number and text is the core's: the script only formats, shows messages,
// keeps the address in step with the reading and never inserts text as HTML.
//
// Flow: a typed date (or one chosen in the browser's picker, or read from the
// address) goes through vz_parse; a date goes through vz_read, and the reading
// replaces the one on screen. Invalid text leaves the reading as it was, and
// the name shown with it. Once the page has loaded, a service worker (sw.js)
// keeps the site for use without a network.

import { CalendarView } from './calendar.js';
import createVurizazo from './vurizazo.js';

// The module is fetched and compiled while the page is still being read: the
// script loads as an async module, starts the core at once, and waits for the
// document only before it touches it.
const corePromise = createVurizazo();
if (document.readyState === 'loading') {
    await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
}

// vurizazo::DateError, by number.
const DateError = Object.freeze({ None: 0, NotADate: 1, NoSuchDay: 2, YearOutOfRange: 3 });

// The words of WebReading (web/exports.cpp).
const Word = Object.freeze({
    quarter_day: 0, month: 1, circle_year: 2, smzh_year: 3, cycle_year: 4, quarter: 5, day: 6, hall: 7,
    month_name: 8, hall_name: 10, texts: 12, count: 22,
});
const TEXT_KEYS = ['year', 'hall_pair', 'quarter', 'hall', 'quarter_day'];

// The longest name the page takes, in UTF-16 units like the field's maxlength;
// a longer one from the address is cut to it.
const NAME_LIMIT = 200;

// ---- the core -----------------------------------------------------------------

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function makeCore(module) {
    const firstYear = module._vz_first_year();
    const lastYear = module._vz_last_year();

    function string(words, at) {
        const address = words[at];
        if (address === 0) return null;
        return decoder.decode(module.HEAPU8.subarray(address, address + words[at + 1]));
    }

    return {
        firstYear,
        lastYear,
        // A typed text: {error} or {error: None, day, month, year}.
        parse(text) {
            const bytes = encoder.encode(text);
            const address = module._malloc(bytes.length + 1);
            if (address === 0) return { error: DateError.NotADate };
            module.HEAPU8.set(bytes, address);
            const error = module._vz_parse(address, bytes.length);
            module._free(address);
            if (error !== DateError.None) return { error };
            const at = module._vz_date() >> 2;
            const words = module.HEAP32;
            return { error, day: words[at], month: words[at + 1], year: words[at + 2] };
        },
        read(day, month, year) {
            const at = module._vz_read(day, month, year) >> 2;
            const words = module.HEAP32;
            const unsigned = module.HEAPU32.subarray(at, at + Word.count);
            const texts = {};
            TEXT_KEYS.forEach((key, i) => { texts[key] = string(unsigned, Word.texts + 2 * i); });
            return {
                quarter_day: words[at + Word.quarter_day],
                month: words[at + Word.month],
                circle_year: words[at + Word.circle_year],
                smzh_year: words[at + Word.smzh_year],
                cycle_year: words[at + Word.cycle_year],
                quarter: words[at + Word.quarter],
                day: words[at + Word.day],
                month_name: string(unsigned, Word.month_name),
                hall: words[at + Word.hall] || null,
                hall_name: string(unsigned, Word.hall_name),
                texts,
            };
        },
    };
}

// ---- formatting ----------------------------------------------------------------

const pad = (n, width) => String(n).padStart(width, '0');
// The first `limit` UTF-16 units of text, never ending inside a character.
const cut = (text, limit) => (text.length <= limit ? text : text.slice(0, limit).replace(/[\uD800-\uDBFF]$/, ''));
const capName = (text) => cut(text, NAME_LIMIT);
const typedForm = (d) => `${pad(d.day, 2)}.${pad(d.month, 2)}.${pad(d.year, 4)}`;
const isoForm = (d) => `${pad(d.year, 4)}-${pad(d.month, 2)}-${pad(d.day, 2)}`;
const sameDate = (a, b) => a && b && a.day === b.day && a.month === b.month && a.year === b.year;

// A message quotes at most this much of what was typed or came in the
// address: a pasted or linked page of text would cost seconds to lay out.
const QUOTE_LIMIT = 60;

function dateMessage(error, text, core) {
    const trimmed = text.trim();
    const shown = trimmed.length > QUOTE_LIMIT ? `${cut(trimmed, QUOTE_LIMIT)}…` : trimmed;
    switch (error) {
    case DateError.NoSuchDay:
        return `Такого дня нет в календаре: ${shown}. Проверьте день и месяц.`;
    case DateError.YearOutOfRange:
        return `Год вне расчёта: поддерживаются годы с ${core.firstYear} по ${core.lastYear}.`;
    default:
        return shown === ''
            ? 'Введите дату рождения в виде ДД.ММ.ГГГГ, например 15.03.1988.'
            : `«${shown}» — не дата. Введите её в виде ДД.ММ.ГГГГ, например 15.03.1988.`;
    }
}

// What stands in place of a reading that the date does not have.
function absentText(key, reading) {
    if (key === 'year') {
        return 'Характеристики годов даны для Круга Лет, с 22 сентября 1868 по 21 сентября 2012 года. '
            + `Эта дата лежит вне его: её лето из 144 — ${reading.circle_year}.`;
    }
    const month = reading.month_name ? ` месяца ${reading.month_name}` : '';
    return `Для ${reading.day}-го дня${month} этого описания нет.`;
}

// ---- the page ------------------------------------------------------------------

const $ = (selector) => document.querySelector(selector);
const form = $('#query');
const nameField = $('#name');
const dateField = $('#date');
const picker = $('#picker');
const dateError = $('#date-error');
const status = $('#status');
const result = $('#result');
const shareNote = $('#share-note');

const FIELDS = ['quarter_day', 'quarter', 'month', 'month_name', 'cycle_year', 'circle_year', 'smzh_year',
    'hall', 'hall_name'];
const fieldNodes = new Map(FIELDS.map((field) => [field, result.querySelector(`[data-field="${field}"]`)]));
const textNodes = new Map(TEXT_KEYS.map((key) => [key, result.querySelector(`[data-text="${key}"]`)]));

let core = null;
let calendar = null;       // the month view (calendar.js)
let shown = null;          // {day, month, year} of the reading on screen
let editing = false;       // the address entry of this round of typing exists

// Writes a text only where it changed: a new date often keeps some of the
// numbers and readings of the last, and an unchanged text need not be laid
// out again.
function put(node, text) {
    if (node.textContent !== text) node.textContent = text;
}

function showName() {
    const name = nameField.value.trim();
    $('#who').textContent = name;
    document.title = shown ? `${name ? `${name}, ` : ''}${typedForm(shown)} — Vurizazo duvo` : 'Vurizazo duvo';
}

function render(date) {
    const reading = core.read(date.day, date.month, date.year);
    shown = { day: date.day, month: date.month, year: date.year };
    for (const [field, node] of fieldNodes) {
        const value = reading[field];
        put(node, value === null ? '—' : String(value));
    }
    for (const [key, node] of textNodes) {
        const text = reading.texts[key];
        put(node, text ?? absentText(key, reading));
        node.classList.toggle('absent', text === null);
    }
    put($('#when'), typedForm(date));
    showName();
    result.hidden = false;
    calendar.readingShown(date);
    const hall = reading.hall_name ? `, Чертог ${reading.hall_name}` : '';
    status.textContent = `${typedForm(date)}: лето ${reading.smzh_year} от С.М.З.Х., `
        + `месяц ${reading.month_name ?? reading.month}, четверть ${reading.quarter}, `
        + `день четверти ${reading.quarter_day}${hall}.`;
}

function showError(message) {
    dateError.textContent = message;
    dateError.hidden = false;
    dateField.setAttribute('aria-invalid', 'true');
}

function clearError() {
    dateError.hidden = true;
    dateError.textContent = '';
    dateField.removeAttribute('aria-invalid');
}

// ---- the address: #YYYY-MM-DD, and &name=... when a name is typed -------------

function addressFor(date) {
    const name = nameField.value.trim();
    return `#${isoForm(date)}${name ? `&name=${encodeURIComponent(name)}` : ''}`;
}

// The address follows the reading a moment later, once the reading is on
// screen: a new history entry costs the browser more than the reading itself.
// A new entry for the first date of a round of typing, the same entry for the
// dates typed after it.
let addressTimer = 0;
let addressPush = false;

function writeAddress(push) {
    addressPush = addressPush || push;
    if (addressTimer === 0) addressTimer = setTimeout(flushAddress, 0);
}

function flushAddress() {
    const push = addressPush;
    addressTimer = 0;
    addressPush = false;
    if (!shown) return;
    const address = addressFor(shown);
    if (address === location.hash) return;
    if (push) history.pushState(null, '', address);
    else history.replaceState(null, '', address);
}

function readAddress() {
    const hash = location.hash.slice(1);
    if (hash === '') return null;
    const cut = hash.indexOf('&');
    let datePart = cut < 0 ? hash : hash.slice(0, cut);
    const params = new URLSearchParams(cut < 0 ? '' : hash.slice(cut + 1));
    try { datePart = decodeURIComponent(datePart); } catch { /* keep it as it stands */ }
    return { text: datePart, name: params.get('name') ?? '' };
}

// Takes the address's name with its date; an address whose name was longer
// than the page takes is rewritten with the name as shown.
function takeAddressName(name) {
    nameField.value = capName(name);
    if (nameField.value !== name) writeAddress(false);
}

// Shows the reading the address names: today's for an address without a date,
// as on opening. A date it cannot read gets the same message as a typed one,
// and the reading on screen stays with its name (today's, with none, if there
// is no reading yet): a name belongs to the date it came with.
function followAddress() {
    clearTimeout(addressTimer);
    addressTimer = 0;
    addressPush = false;
    editing = false;
    hideShareNote();
    if (calendar.follow(location.hash)) return;
    const address = readAddress() ?? { text: null, name: '' };
    if (address.text === null) {
        clearError();
        takeAddressName(address.name);
        showDate(today());
        return;
    }
    const parsed = core.parse(address.text);
    if (parsed.error === DateError.None) {
        clearError();
        takeAddressName(address.name);
        showDate(parsed);
        return;
    }
    if (!shown) showDate(today());
    dateField.value = address.text;
    showError(`Адрес страницы: ${dateMessage(parsed.error, address.text, core)}`);
    showName();
}

function showDate(date) {
    dateField.value = typedForm(date);
    if (!sameDate(date, shown)) render(date);
    showName();
}

// ---- input ---------------------------------------------------------------------

// A date typed or chosen: a new date replaces the reading. While the text is
// still being typed, only a complete date that the calendar or the supported
// years rule out gets a message; an unfinished one gets it when the field is
// left or the form is sent.
function takeDate(final, event) {
    const text = dateField.value;
    const parsed = core.parse(text);
    if (parsed.error === DateError.None) {
        clearError();
        if (!sameDate(parsed, shown)) {
            render(parsed);
            if (event) {
                // For the benchmark: from the keystroke to the reading in the page.
                performance.clearMeasures('vurizazo-reading');
                performance.measure('vurizazo-reading', { start: event.timeStamp, end: performance.now() });
            }
            writeAddress(!editing);
            editing = true;
        }
        if (final) editing = false;
        return;
    }
    if (final || parsed.error !== DateError.NotADate) showError(dateMessage(parsed.error, text, core));
    else clearError();
    if (final) editing = false;
}

function openPicker() {
    if (shown) picker.value = isoForm(shown);
    try {
        picker.showPicker();
    } catch {
        picker.focus();
        picker.click();
    }
}

function pickerChosen() {
    const parsed = core.parse(picker.value);
    if (parsed.error !== DateError.None) return;
    dateField.value = typedForm(parsed);
    takeDate(true);
    dateField.focus();
}

// ---- sharing the reading's address ----------------------------------------------

// On a phone the system's share sheet (Web Share); elsewhere, or if sharing
// fails, the address goes to the clipboard, and a note under the buttons says
// so. The address is the reading's on screen, name included.
async function shareReading() {
    if (!shown) return;
    clearTimeout(addressTimer);
    flushAddress();
    const url = new URL(addressFor(shown), location.href).href;
    if (navigator.share) {
        try {
            await navigator.share({ title: document.title, url });
            return;
        } catch (error) {
            if (error.name === 'AbortError') return;
        }
    }
    try {
        await navigator.clipboard.writeText(url);
        showShareNote('Адрес расчёта скопирован в буфер обмена.');
    } catch {
        showShareNote(`Скопируйте адрес расчёта: ${url}`);
    }
}

function showShareNote(text) {
    shareNote.textContent = text;
    shareNote.hidden = false;
}

function hideShareNote() {
    shareNote.hidden = true;
    shareNote.textContent = '';
}

// The worker is registered once the first reading is on screen and the page
// has loaded, so that fetching the site into its cache never competes with
// them; where it cannot be (a private window, an old browser) the page works
// as before, only not without a network.
function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    const register = () => { navigator.serviceWorker.register('sw.js').catch(() => {}); };
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
}

function today() {
    const now = new Date();
    return { day: now.getDate(), month: now.getMonth() + 1, year: now.getFullYear() };
}

function failed(reason) {
    status.textContent = 'Модуль расчёта не загрузился; обновите страницу.';
    dateError.textContent = status.textContent;
    dateError.hidden = false;
    throw reason;
}

async function start() {
    try {
        const module = await corePromise;
        core = makeCore(module);
        calendar = new CalendarView(module, {
            firstYear: core.firstYear,
            lastYear: core.lastYear,
            readingAddress: addressFor,
            readingDate: () => shown,
        });
    } catch (reason) {
        failed(reason);
    }
    followAddress();
    requestAnimationFrame(() => {
        performance.mark('vurizazo-first-reading');
        registerWorker();
    });

    dateField.addEventListener('input', (event) => { hideShareNote(); takeDate(false, event); });
    dateField.addEventListener('change', () => takeDate(true));
    nameField.addEventListener('input', () => {
        hideShareNote();
        if (nameField.value.length > NAME_LIMIT) nameField.value = capName(nameField.value);
        showName();
        writeAddress(false);
    });
    form.addEventListener('submit', (event) => {
        event.preventDefault();
        takeDate(true);
    });
    $('#pick').addEventListener('click', openPicker);
    picker.addEventListener('change', pickerChosen);
    $('#print').addEventListener('click', () => window.print());
    $('#share').addEventListener('click', shareReading);
    window.addEventListener('hashchange', followAddress);
    window.addEventListener('popstate', followAddress);
}

start();
