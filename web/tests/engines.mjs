// The three browser engines behind one small interface, so that one table of
// cases runs in each: Debian's Chromium (puppeteer-core over the DevTools
// protocol), Firefox ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK
// (our own W3C WebDriver client, webdriver.mjs). None is downloaded: a browser
// that is not installed makes launchEngine fail, and so every case of it.
//
// An engine: {name, version, can, newPage({width, height}), close()}, where
// `can` holds what only some engines do: 'print' (a PDF of the page),
// 'devtools' (Chromium's own protocol), 'layout-shift' (the Layout Instability
// API). A page: goto, reload, back, forward, url, title, evaluate(fn, ...args),
// waitFor(fn, args), addScript(source), click(selector), type(text), press(key), selectAll(),
// errors() (console errors and warnings, uncaught errors, policy violations),
// pdf() where the engine can print, and close().

import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { launchWebKit } from './webdriver.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const BROWSERS = {
    chromium: { executable: process.env.VURIZAZO_CHROMIUM || '/usr/bin/chromium', debian: 'chromium' },
    firefox: { executable: process.env.VURIZAZO_FIREFOX || '/usr/bin/firefox-esr', debian: 'firefox-esr' },
    webkit: { executable: process.env.VURIZAZO_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver', debian: 'webkit2gtk-driver' },
};

// A puppeteer page with the interface above.
class PuppeteerPage {
    constructor(engine, page) {
        this.engine = engine;
        this.page = page;
        this.problems = [];
        page.on('console', (message) => {
            if (['error', 'warn', 'warning'].includes(message.type())) this.problems.push(`console: ${message.text()}`);
        });
        page.on('pageerror', (error) => this.problems.push(`error: ${error}`));
    }

    async goto(url) {
        await this.page.goto(url, { waitUntil: 'load' });
    }

    async reload() {
        await this.page.reload({ waitUntil: 'load' });
    }

    // Firefox reports no navigation for a step back to an entry of the same
    // document that pushState made, so puppeteer's wait for one would time
    // out: wait for the address to change instead.
    back() {
        return this.#go(() => this.page.goBack({ timeout: 10000 }));
    }

    forward() {
        return this.#go(() => this.page.goForward({ timeout: 10000 }));
    }

    async #go(step) {
        const before = await this.page.evaluate(() => location.href);
        step().catch(() => {});
        await this.page.waitForFunction((address) => location.href !== address, { timeout: 5000, polling: 25 }, before);
    }

    url() {
        return this.page.url();
    }

    title() {
        return this.page.title();
    }

    evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    async addScript(source) {
        await this.page.evaluate(source);
    }

    screenshot(file) {
        return this.page.screenshot({ path: file, fullPage: true });
    }

    waitFor(fn, args = [], { timeout = 5000 } = {}) {
        return this.page.waitForFunction(fn, { timeout, polling: 25 }, ...args);
    }

    click(selector) {
        return this.page.click(selector);
    }

    type(text) {
        return this.page.keyboard.type(text);
    }

    press(key) {
        return this.page.keyboard.press(key);
    }

    async selectAll() {
        await this.page.keyboard.down('Control');
        await this.page.keyboard.press('KeyA');
        await this.page.keyboard.up('Control');
    }

    async errors() {
        return [...this.problems];
    }

    pdf() {
        return this.page.pdf({ format: 'A4', printBackground: true });
    }

    async close() {
        if (!this.page.isClosed()) await this.page.close();
    }
}

async function launchPuppeteer(name) {
    const profile = await mkdtemp(path.join(os.tmpdir(), `vurizazo-${name}-`));
    const options = name === 'chromium'
        ? {
            browser: 'chrome',
            executablePath: BROWSERS.chromium.executable,
            userDataDir: profile,
            headless: true,
            // Everything that would reach the network on its own switched off
            // (CI has no network, and runs as root).
            args: [
                '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-dev-shm-usage', '--lang=ru-RU', '--font-render-hinting=none',
            ],
        }
        : {
            browser: 'firefox',
            executablePath: BROWSERS.firefox.executable,
            userDataDir: profile,
            headless: true,
            extraPrefsFirefox: { 'intl.accept_languages': 'ru-RU, ru' },
        };
    let browser;
    try {
        browser = await puppeteer.launch(options);
    } catch (error) {
        await rm(profile, { recursive: true, force: true });
        throw error;
    }
    const engine = {
        name,
        version: await browser.version(),
        can: new Set(name === 'chromium' ? ['print', 'devtools', 'layout-shift'] : ['print']),
        browser,
        async newPage({ width = 1280, height = 900 } = {}) {
            const page = await browser.newPage();
            await page.setViewport({ width, height });
            return new PuppeteerPage(engine, page);
        },
        async close() {
            await browser.close();
            await rm(profile, { recursive: true, force: true });
        },
    };
    return engine;
}

// Starts the named engine; fails, naming the Debian package, where it is missing.
export async function launchEngine(name) {
    const browser = BROWSERS[name];
    if (!browser) throw new Error(`no engine ${name}; the engines are ${ENGINES.join(', ')}`);
    try {
        return name === 'webkit' ? await launchWebKit() : await launchPuppeteer(name);
    } catch (error) {
        throw new Error(`${name} did not start (${browser.executable}, Debian package ${browser.debian}): ${error.message}`);
    }
}
