// The month view: the grid of a Gregorian month, each day with its day and
// month of the old year and its heavenly hall, and the year's .ics file made in
// the browser. Every number and name comes from the core (vz_month and vz_ics
// in web/calendar_exports.cpp); the script only lays them out, in Russian.
//
// The address carries the month, #calendar=2026-03; app.js hands every address
// to follow() first. The previous and next month are links to their addresses
// whose clicks are drawn at once, the address following a moment later, as
// app.js does for a typed date; Back and Forward come through follow(). A day
// is a link to that date's reading.

// The words of WebMonth and WebDay (web/calendar_exports.cpp).
const MONTH_HEAD = 2;
const Day = Object.freeze({
    day_of_month: 0, smzh_year: 1, month: 2, day: 3, quarter: 4, quarter_day: 5, hall: 6, begins: 7,
    month_name: 8, hall_name: 10, count: 12,
});
const Begins = Object.freeze({ year: 1, month: 2, hall: 4 });

const MONTHS = ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь',
    'Ноябрь', 'Декабрь'];
const MONTHS_OF = ['января', 'февраля', 'марта', 'апреля', 'мая', 'июня', 'июля', 'августа', 'сентября', 'октября',
    'ноября', 'декабря'];
const WEEKDAYS = [['Пн', 'понедельник'], ['Вт', 'вторник'], ['Ср', 'среда'], ['Чт', 'четверг'], ['Пт', 'пятница'],
    ['Сб', 'суббота'], ['Вс', 'воскресенье']];

// Narrower than this, the month is a list of days, one a row; wider, a grid of
// weeks. The same width as the page's own two-column layout.
const WIDE = '(min-width: 40rem)';

const ADDRESS = /^#calendar(?:=(\d{4})-(\d{2}))?$/;

const pad = (n, width) => String(n).padStart(width, '0');
const monthAddress = ({ year, month }) => `#calendar=${pad(year, 4)}-${pad(month, 2)}`;

// Writes a text only where it changed: the next month keeps many of the last
// one's words, and an unchanged text need not be laid out again.
function put(node, text) {
    if (node.textContent !== text) node.textContent = text;
}

function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
}

export class CalendarView {
    // module: the core; firstYear, lastYear: the supported years;
    // readingAddress(date): the address of a date's reading (with the name typed);
    // readingDate(): the date of the reading on screen, or null.
    constructor(module, { firstYear, lastYear, readingAddress, readingDate }) {
        this.module = module;
        this.firstYear = firstYear;
        this.lastYear = lastYear;
        this.readingAddress = readingAddress;
        this.readingDate = readingDate;
        this.decoder = new TextDecoder();
        this.names = new Map();      // names by their address in the module: they never move
        this.shown = null;           // {year, month} on screen
        this.addressTimer = 0;
        this.wide = window.matchMedia(WIDE);
        this.gridTable = null;       // the two layouts, made once and filled for each month
        this.listTable = null;

        const $ = (id) => document.getElementById(id);
        this.section = $('calendar');
        this.title = $('calendar-title');
        this.error = $('calendar-error');
        this.holder = $('calendar-month');
        this.prev = $('calendar-prev');
        this.next = $('calendar-next');
        this.today = $('calendar-today');
        this.back = $('calendar-back');
        this.download = $('ics-download');
        this.eachDay = $('ics-days');
        this.status = $('status');
        this.entry = $('to-calendar');

        for (const link of [this.prev, this.next, this.today]) {
            link.addEventListener('click', (event) => this.step(event, link));
        }
        this.download.addEventListener('click', (event) => this.saveIcs(event));
        this.wide.addEventListener('change', () => { if (this.shown) this.draw(this.shown); });
        this.readingShown(null);
    }

    // Shows the month an address names and returns true, or hides the month
    // view and returns false for an address that is not the calendar's.
    follow(hash) {
        clearTimeout(this.addressTimer);
        this.addressTimer = 0;
        const match = ADDRESS.exec(hash);
        if (!match) {
            this.hide();
            return false;
        }
        let month = this.currentMonth();
        let problem = null;
        if (match[1] !== undefined) {
            const asked = { year: Number(match[1]), month: Number(match[2]) };
            if (this.supported(asked)) month = asked;
            else problem = `Адрес страницы: месяца ${match[1]}-${match[2]} нет в расчёте; показан текущий месяц.`;
        } else {
            history.replaceState(null, '', monthAddress(month));
        }
        const entering = this.section.hidden;
        this.show();
        this.error.textContent = problem ?? '';
        this.error.hidden = problem === null;
        this.draw(month);
        this.nameWindow(month);
        if (entering) this.title.focus({ preventScroll: false });
        return true;
    }

    // The reading on screen changed: the way into the month view opens its month.
    readingShown(date) {
        const month = date ? { year: date.year, month: date.month } : this.thisMonth();
        this.entry.href = monthAddress(month);
    }

    currentMonth() {
        const date = this.readingDate();
        return date ? { year: date.year, month: date.month } : this.thisMonth();
    }

    thisMonth() {
        const now = new Date();
        return { year: now.getFullYear(), month: now.getMonth() + 1 };
    }

    supported({ year, month }) {
        return year >= this.firstYear && year <= this.lastYear && month >= 1 && month <= 12;
    }

    show() {
        document.body.classList.add('calendar-shown');
        this.section.hidden = false;
        const date = this.readingDate();
        this.back.href = date ? this.readingAddress(date) : '#';
    }

    hide() {
        if (this.section.hidden) return;
        this.section.hidden = true;
        document.body.classList.remove('calendar-shown');
        this.shown = null;
    }

    // A click on the previous or next month (or this month): drawn at once, the
    // address a moment later. A click that opens a new tab is the browser's.
    step(event, link) {
        if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
        const match = ADDRESS.exec(link.getAttribute('href') ?? '');
        if (!match || match[1] === undefined) return;
        event.preventDefault();
        const month = { year: Number(match[1]), month: Number(match[2]) };
        this.error.hidden = true;
        this.draw(month);
        // For the benchmark: from the click to the month in the page.
        performance.clearMeasures('vurizazo-month');
        performance.measure('vurizazo-month', { start: event.timeStamp, end: performance.now() });
        // The window's title and the address follow a moment later: the browser
        // takes longer over either than over the month itself.
        this.addressTimer = setTimeout(() => {
            this.addressTimer = 0;
            if (location.hash !== monthAddress(month)) history.pushState(null, '', monthAddress(month));
            this.nameWindow(month);
        }, 0);
    }

    // The days of a month from the core: [{dayOfMonth, month, day, hall, ...}], and
    // the weekday of the first (1 Monday .. 7 Sunday).
    read({ year, month }) {
        const at = this.module._vz_month(year, month) >> 2;
        const words = this.module.HEAP32;
        const text = (i) => {
            const address = this.module.HEAPU32[i];
            if (address === 0) return null;
            let name = this.names.get(address);
            if (name === undefined) {
                name = this.decoder.decode(this.module.HEAPU8.subarray(address, address + this.module.HEAPU32[i + 1]));
                this.names.set(address, name);
            }
            return name;
        };
        const days = [];
        for (let i = 0; i < words[at]; i += 1) {
            const w = at + MONTH_HEAD + i * Day.count;
            days.push({
                dayOfMonth: words[w + Day.day_of_month],
                smzhYear: words[w + Day.smzh_year],
                month: words[w + Day.month],
                day: words[w + Day.day],
                hall: words[w + Day.hall],
                begins: words[w + Day.begins],
                monthName: text(w + Day.month_name),
                hallName: text(w + Day.hall_name),
            });
        }
        return { days, firstWeekday: words[at + 1] };
    }

    draw(month) {
        this.shown = month;
        const { days, firstWeekday } = this.read(month);
        const name = `${MONTHS[month.month - 1]} ${month.year}`;
        this.title.textContent = name;
        const now = this.thisMonth();
        const todayDay = now.year === month.year && now.month === month.month ? new Date().getDate() : 0;
        const table = this.wide.matches ? this.fillGrid(month, days, firstWeekday, todayDay)
            : this.fillList(month, days, firstWeekday, todayDay);
        if (this.holder.firstChild !== table) this.holder.replaceChildren(table);

        this.link(this.prev, month.month === 1 ? { year: month.year - 1, month: 12 } : { year: month.year, month: month.month - 1 });
        this.link(this.next, month.month === 12 ? { year: month.year + 1, month: 1 } : { year: month.year, month: month.month + 1 });
        this.today.href = monthAddress(now);
        this.download.textContent = `Скачать ${month.year} год (.ics)`;
        this.download.dataset.year = String(month.year);
        this.status.textContent = `Календарь: ${MONTHS[month.month - 1].toLowerCase()} ${month.year} года.`;
    }

    nameWindow(month) {
        document.title = `${MONTHS[month.month - 1]} ${month.year} — календарь — Vurizazo duvo`;
    }

    // A link to a neighbouring month, or none beyond the supported years. On
    // a phone the year is left to the heading, so that the three controls
    // share one line.
    link(node, month) {
        if (!node.parts) {
            const label = node.querySelector('.month-name');
            node.parts = { name: document.createTextNode(''), year: element('span', 'month-year') };
            label.append(node.parts.name, node.parts.year);
        }
        if (this.supported(month)) {
            node.href = monthAddress(month);
            node.removeAttribute('aria-disabled');
            node.parts.name.data = `${MONTHS[month.month - 1]} `;
            put(node.parts.year, String(month.year));
        } else {
            node.removeAttribute('href');
            node.setAttribute('aria-disabled', 'true');
            node.parts.name.data = '—';
            put(node.parts.year, '');
        }
    }

    caption(month) {
        return element('caption', 'visually-hidden',
            `${MONTHS[month.month - 1]} ${month.year} года: у каждого дня его день и месяц по старому `
            + 'летоисчислению и Небесный Чертог');
    }

    // What begins on the day, in words for a screen reader (the eye takes it
    // from the day's edges and bold type).
    beginnings(d) {
        let words = '';
        if (d.begins & Begins.month) words += ', начало месяца';
        if (d.begins & Begins.hall) words += ', начало Чертога';
        return words;
    }

    // A day's place in either table: its link, and in it the Gregorian day, the
    // old day and month, the hall and the start of the old year (hidden on other
    // days). Made once; each month only writes what changed.
    slot(link) {
        const parts = {
            link,
            gregorian: element('span', 'gregorian'),
            weekday: element('span', 'weekday'),
            old: element('span', 'old'),
            hall: element('span', 'hall'),
            newYear: element('span', 'mark mark-year'),
        };
        parts.newYear.hidden = true;
        return parts;
    }

    // Writes a day into its place; `label` is what its link says, which
    // begins with the words the link shows, as a person who speaks to the
    // browser would name it.
    fillSlot(slot, month, d, today, hallPrefix, label) {
        const oldDate = `${d.day} ${d.monthName ?? d.month}`;
        const hall = `Чертог ${d.hallName ?? '—'}`;
        const newYear = (d.begins & Begins.year) !== 0;
        put(slot.gregorian, String(d.dayOfMonth));
        put(slot.old, oldDate);
        put(slot.hall, hallPrefix ? hall : d.hallName ?? '—');
        slot.newYear.hidden = !newYear;
        if (newYear) put(slot.newYear, `Новолетие ${d.smzhYear}`);
        slot.link.hidden = false;
        slot.link.setAttribute('href', this.readingAddress({ day: d.dayOfMonth, month: month.month, year: month.year }));
        slot.link.setAttribute('aria-label',
            `${label} ${oldDate}, ${hall}${newYear ? `, Новолетие ${d.smzhYear}` : ''}${this.beginnings(d)}`);
        if (today) slot.link.setAttribute('aria-current', 'date');
        else slot.link.removeAttribute('aria-current');
        return ['day', d.begins & Begins.month ? 'month-start' : '', d.begins & Begins.hall ? 'hall-start' : '',
            newYear ? 'year-start' : '', today ? 'today' : ''].filter(Boolean).join(' ');
    }

    table(className, headings) {
        const table = element('table', className);
        table.append(element('caption', 'visually-hidden'));
        const head = element('tr');
        for (const heading of headings) head.append(heading);
        const thead = element('thead');
        thead.append(head);
        table.append(thead, element('tbody'));
        return table;
    }

    caption(table, month) {
        put(table.caption, `${MONTHS[month.month - 1]} ${month.year} года: у каждого дня его день и месяц по старому `
            + 'летоисчислению и Небесный Чертог');
    }

    // Weeks in rows, Monday first: five or six rows (four for a February
    // that begins on a Monday), from six made once.
    fillGrid(month, days, firstWeekday, todayDay) {
        if (!this.gridTable) {
            this.gridTable = this.table('month-grid', WEEKDAYS.map(([short, full]) => {
                const th = element('th');
                th.scope = 'col';
                const abbr = element('abbr', '', short);
                abbr.title = full;
                th.append(abbr);
                return th;
            }));
            this.gridSlots = [];
            this.gridRows = [];
            for (let week = 0; week < 6; week += 1) {
                const row = element('tr');
                this.gridRows.push(row);
                for (let weekday = 0; weekday < 7; weekday += 1) {
                    const cell = element('td');
                    const slot = this.slot(element('a'));
                    // Spaces between the parts, which the flex layout drops, so that
                    // the link's text reads as words.
                    slot.link.append(slot.gregorian, ' ', slot.old, ' ', slot.hall, ' ', slot.newYear);
                    cell.append(slot.link);
                    slot.cell = cell;
                    this.gridSlots.push(slot);
                    row.append(cell);
                }
                this.gridTable.tBodies[0].append(row);
            }
        }
        this.caption(this.gridTable, month);
        this.gridSlots.forEach((slot, i) => {
            const d = days[i - (firstWeekday - 1)];
            if (!d) {
                slot.cell.className = 'blank';
                slot.link.hidden = true;
                return;
            }
            slot.cell.className = this.fillSlot(slot, month, d, d.dayOfMonth === todayDay, true, `${d.dayOfMonth} —`);
        });
        const weeks = Math.ceil((firstWeekday - 1 + days.length) / 7);
        this.gridRows.forEach((row, week) => { row.hidden = week >= weeks; });
        return this.gridTable;
    }

    // One day a row: the date and weekday, the old day and month, the hall.
    fillList(month, days, firstWeekday, todayDay) {
        if (!this.listTable) {
            this.listTable = this.table('month-list', ['Число', 'По старому счёту', 'Чертог'].map((title) => {
                const th = element('th', '', title);
                th.scope = 'col';
                return th;
            }));
            this.listSlots = [];
            for (let i = 0; i < 31; i += 1) {
                const row = element('tr');
                const date = element('th');
                date.scope = 'row';
                const slot = this.slot(element('a'));
                slot.link.append(slot.gregorian);
                date.append(slot.link, ' ', slot.weekday);
                const oldCell = element('td');
                oldCell.append(slot.old, slot.newYear);
                const hallCell = element('td');
                hallCell.append(slot.hall);
                row.append(date, oldCell, hallCell);
                slot.row = row;
                this.listSlots.push(slot);
                this.listTable.tBodies[0].append(row);
            }
        }
        this.caption(this.listTable, month);
        const monthOf = MONTHS_OF[month.month - 1];
        this.listSlots.forEach((slot, i) => {
            const d = days[i];
            slot.row.hidden = !d;
            if (!d) return;
            const weekday = WEEKDAYS[(firstWeekday - 1 + i) % 7];
            put(slot.weekday, weekday[0]);
            slot.row.className = this.fillSlot(slot, month, d, d.dayOfMonth === todayDay, false,
                `${d.dayOfMonth} ${monthOf}, ${weekday[1]}:`);
        });
        return this.listTable;
    }

    // The shown year's iCalendar file, made by the core and saved by the browser.
    saveIcs(event) {
        const year = Number(this.download.dataset.year);
        const each = this.eachDay.checked;
        const at = this.module._vz_ics(year, year, each ? 1 : 0, Math.floor(Date.now() / 1000)) >> 2;
        const address = this.module.HEAPU32[at];
        const bytes = this.module.HEAPU8.subarray(address, address + this.module.HEAPU32[at + 1]);
        const file = new Blob([bytes], { type: 'text/calendar;charset=utf-8' });
        this.module._vz_ics_release();
        performance.clearMeasures('vurizazo-ics');
        performance.measure('vurizazo-ics', { start: event.timeStamp, end: performance.now() });
        const url = URL.createObjectURL(file);
        const link = element('a');
        link.href = url;
        link.download = `vurizazo-${pad(year, 4)}${each ? '-days' : ''}.ics`;
        link.hidden = true;
        document.body.append(link);
        link.click();
        link.remove();
        // The browser reads the file after the click; a minute later it is let go.
        setTimeout(() => URL.revokeObjectURL(url), 60000);
    }
}
