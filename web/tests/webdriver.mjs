// WebKitGTK for the browser tests: a small client of the W3C WebDriver protocol
// (plain HTTP and JSON), driving WebKitWebDriver, which starts MiniBrowser in
// automation mode on an X server of our own (Xvfb). Only the commands the tests
// use are here: sessions and windows, navigation and history, scripts, frames,
// element clicks and key actions.
//
// What this driver lacks next to the other two engines: no console (WebDriver
// BiDi is not offered), so the page's own error events are collected inside
// the page; no printing; a window at least 447 pixels wide, so narrower widths
// are laid out in an iframe of that width.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const DRIVER = process.env.VURIZAZO_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const KEYS = { Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Control: '\uE009', End: '\uE010' };

async function freePort() {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1');
    await once(probe, 'listening');
    const { port } = probe.address();
    probe.close();
    await once(probe, 'close');
    return port;
}

// Xvfb picks a free display and writes its number to the descriptor we give it.
async function startXvfb() {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp', '-noreset'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let log = '';
    xvfb.stderr.on('data', (chunk) => { log += chunk; });
    const display = await new Promise((resolve, reject) => {
        let text = '';
        xvfb.stdio[3].on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) resolve(`:${text.trim()}`);
        });
        xvfb.once('error', reject);
        xvfb.once('exit', (code) => reject(new Error(`Xvfb exited with ${code}: ${log}`)));
    });
    return { display, process: xvfb };
}

class WebDriverError extends Error {}

// One session of WebKitWebDriver: the commands as methods, each a request.
class Session {
    constructor(base, id) {
        this.base = `${base}/session/${id}`;
    }

    async send(method, command, body) {
        const response = await fetch(`${this.base}${command}`, {
            method,
            headers: body ? { 'Content-Type': 'application/json' } : {},
            body: body ? JSON.stringify(body) : undefined,
        });
        const answer = await response.json();
        if (!response.ok) {
            throw new WebDriverError(`${method} ${command}: ${answer.value?.error}: ${answer.value?.message}`);
        }
        return answer.value;
    }

    // Runs fn(...args) in the page (or the frame switched to) and gives back
    // its value, a promise's value included; an exception comes back as one.
    async evaluate(fn, ...args) {
        const script = `const done = arguments[arguments.length - 1];
            Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
                .then((value) => done({ value: value === undefined ? null : value }),
                      (error) => done({ error: String(error && error.stack || error) }));`;
        const result = await this.send('POST', '/execute/async', { script, args });
        if (result.error) throw new Error(`in the page: ${result.error}`);
        return result.value;
    }

    async element(selector) {
        const found = await this.send('POST', '/element', { using: 'css selector', value: selector });
        return found[ELEMENT];
    }

    async keys(values) {
        const actions = [];
        for (const value of values) actions.push({ type: 'keyDown', value }, { type: 'keyUp', value });
        await this.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    }
}

// A page: one window of the session; at a width the window cannot take, the
// page lives in an iframe of that width inside it.
class WebKitPage {
    constructor(engine, session, handle, { width, height }) {
        this.engine = engine;
        this.session = session;
        this.handle = handle;
        this.width = width;
        this.height = height;
        this.framed = width < engine.minimumWidth;
    }

    async goto(url) {
        const s = this.session;
        await s.send('POST', '/frame', { id: null });
        if (!this.framed) {
            await s.send('POST', '/url', { url });
        } else {
            // A page of the same origin that holds the iframe: the server's
            // answer for a name it does not have will do.
            await s.send('POST', '/url', { url: new URL('/frame-host-for-tests', url).href });
            await s.evaluate((src, width, height) => new Promise((resolve) => {
                document.documentElement.replaceChildren();
                const frame = document.createElement('iframe');
                frame.style.cssText = `display:block;border:0;width:${width}px;height:${height}px`;
                frame.addEventListener('load', resolve, { once: true });
                frame.src = src;
                document.documentElement.append(frame);
            }), url, this.width, this.height);
            const frame = await s.element('iframe');
            await s.send('POST', '/frame', { id: { [ELEMENT]: frame } });
        }
        await this.watchErrors();
    }

    // The console is out of reach, so the page's own error events are kept in
    // the page (from here on; a fault while loading shows as no first reading).
    watchErrors() {
        return this.session.evaluate(() => {
            if (window.vzErrors) return;
            window.vzErrors = [];
            window.addEventListener('error', (e) => window.vzErrors.push(`error: ${e.message}`));
            window.addEventListener('unhandledrejection', (e) => window.vzErrors.push(`rejection: ${e.reason}`));
            document.addEventListener('securitypolicyviolation',
                (e) => window.vzErrors.push(`policy: ${e.violatedDirective} ${e.blockedURI}`));
        });
    }

    async errors() {
        return (await this.session.evaluate(() => window.vzErrors ?? [])) ?? [];
    }

    evaluate(fn, ...args) {
        return this.session.evaluate(fn, ...args);
    }

    async addScript(source) {
        await this.session.send('POST', '/execute/sync', { script: source, args: [] });
    }

    async waitFor(fn, args = [], { timeout = 5000 } = {}) {
        const end = Date.now() + timeout;
        for (;;) {
            const value = await this.session.evaluate(fn, ...args).catch(() => false);
            if (value) return value;
            if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
            await new Promise((resolve) => { setTimeout(resolve, 25); });
        }
    }

    async click(selector) {
        const element = await this.session.element(selector);
        await this.session.send('POST', `/element/${element}/click`, {});
    }

    type(text) {
        return this.session.keys([...text]);
    }

    press(key) {
        return this.session.keys([KEYS[key] ?? key]);
    }

    async selectAll() {
        const actions = [
            { type: 'keyDown', value: KEYS.Control }, { type: 'keyDown', value: 'a' },
            { type: 'keyUp', value: 'a' }, { type: 'keyUp', value: KEYS.Control },
        ];
        await this.session.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    }

    async back() {
        await this.session.send('POST', '/back', {});
    }

    async forward() {
        await this.session.send('POST', '/forward', {});
    }

    async reload() {
        await this.session.send('POST', '/refresh', {});
        await this.watchErrors();
    }

    url() {
        return this.session.send('GET', '/url');
    }

    title() {
        return this.session.send('GET', '/title');
    }

    async close() {
        if (this.closed) return;
        this.closed = true;
        await this.session.send('POST', '/window', { handle: this.handle });
        await this.session.send('DELETE', '/window');
        this.engine.pages.delete(this);
        const [handle] = await this.session.send('GET', '/window/handles');
        if (handle) await this.session.send('POST', '/window', { handle });
    }
}

// Starts Xvfb, WebKitWebDriver and a MiniBrowser session; the engine object
// the tests use (see engines.mjs).
export async function launchWebKit() {
    const xvfb = await startXvfb();
    const port = await freePort();
    const driver = spawn(DRIVER, [`--port=${port}`], {
        stdio: ['ignore', 'ignore', 'pipe'],
        env: { ...process.env, DISPLAY: xvfb.display },
    });
    let driverLog = '';
    driver.stderr.on('data', (chunk) => { driverLog += chunk; });
    driver.once('error', (error) => { driverLog += String(error); });
    const stop = async () => {
        for (const child of [driver, xvfb.process]) {
            if (child.exitCode === null && child.signalCode === null) {
                const exited = once(child, 'exit');
                child.kill();
                await exited;
            }
        }
    };
    try {
        const base = `http://127.0.0.1:${port}`;
        let created;
        for (let attempt = 0; ; attempt += 1) {
            try {
                const response = await fetch(`${base}/session`, {
                    method: 'POST',
                    headers: { 'Content-Type': 'application/json' },
                    body: JSON.stringify({
                        capabilities: {
                            alwaysMatch: {
                                'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
                            },
                        },
                    }),
                });
                created = (await response.json()).value;
                break;
            } catch (error) {
                // The driver is not listening yet.
                if (attempt > 100 || driver.exitCode !== null || driver.pid === undefined) {
                    throw new Error(`WebKitWebDriver: ${error} ${driverLog}`);
                }
                await new Promise((resolve) => { setTimeout(resolve, 50); });
            }
        }
        if (!created.sessionId) throw new Error(`WebKitWebDriver gave no session: ${JSON.stringify(created)}`);
        const session = new Session(base, created.sessionId);
        const engine = {
            name: 'webkit',
            version: `WebKitGTK ${created.capabilities.browserVersion} (MiniBrowser)`,
            minimumWidth: 447,
            can: new Set(),
            pages: new Set(),
            async newPage({ width = 1280, height = 900 } = {}) {
                const { handle } = await session.send('POST', '/window/new', { type: 'window' });
                await session.send('POST', '/window', { handle });
                // The window is as wide as its page, and 38 pixels taller.
                await session.send('POST', '/window/rect',
                    { width: Math.max(width, engine.minimumWidth), height: height + 38 });
                const page = new WebKitPage(engine, session, handle, { width, height });
                engine.pages.add(page);
                return page;
            },
            async close() {
                await session.send('DELETE', '').catch(() => {});
                await stop();
            },
        };
        return engine;
    } catch (error) {
        await stop();
        throw error;
    }
}
