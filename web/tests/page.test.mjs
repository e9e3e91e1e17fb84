// Runs the table of cases (cases.mjs) in each browser engine, on the built site
// served from 127.0.0.1: one suite per engine, one test per case.
//
//   VURIZAZO_CLI=build/.../vurizazo-cli node --test web/tests/page.test.mjs
//   VURIZAZO_ENGINES=firefox,webkit ...   only these engines (all three by default)
//
// An engine that is not installed fails its suite; nothing is skipped for it.
// A case that needs what an engine cannot do is reported as skipped, with the
// reason. VURIZAZO_WEB_SCREENSHOTS names a folder for Chromium's pictures of
// the three widths (scripts/web-screenshots.sh points it at docs/).

import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { CALENDAR_CASES } from './calendar.cases.mjs';
import { CASES, REFERENCE_DATES } from './cases.mjs';
import { ENGINES, launchEngine } from './engines.mjs';
import { cliReadings, openPage, startServer } from './harness.mjs';

const WHAT_IT_LACKS = {
    print: 'this engine\'s driver cannot print a page',
    devtools: 'only Chromium has the DevTools protocol',
    'layout-shift': 'only Chromium reports layout shifts',
};

const engines = (process.env.VURIZAZO_ENGINES || ENGINES.join(',')).split(',').map((e) => e.trim());

// vurizazo-cli's readings by ISO date, asked for once, when a case first needs one.
let readings = null;
function reference(iso) {
    if (!readings) {
        const dates = [...new Set(REFERENCE_DATES)];
        const answers = cliReadings(dates);
        readings = new Map(dates.map((date, i) => [date, answers[i]]));
    }
    if (!readings.has(iso)) readings.set(iso, cliReadings([iso])[0]);
    return readings.get(iso);
}

for (const name of engines) {
    describe(name, () => {
        let engine;
        let server;
        let missing = null;   // why the engine did not start: every case fails with it

        before(async () => {
            server = await startServer();
            try {
                engine = await launchEngine(name);
                console.log(`# ${name}: ${engine.version}`);
            } catch (error) {
                missing = error;
            }
        });

        after(async () => {
            await engine?.close();
            await server?.close();
        });

        for (const c of [...CASES, ...CALENDAR_CASES]) {
            const lacking = c.needs ?? null;
            test(`${c.group}: ${c.name}`, async (context) => {
                if (missing) throw missing;
                if (lacking && !engine.can.has(lacking)) {
                    context.skip(`${name}: ${WHAT_IT_LACKS[lacking] ?? lacking}`);
                    return;
                }
                const pages = [];
                const servers = [];
                const folder = process.env.VURIZAZO_WEB_SCREENSHOTS;
                const t = {
                    engine,
                    url: server.url,
                    reference,
                    async open(hash, options) {
                        const page = await openPage(engine, `${server.url}${hash}`, options);
                        pages.push(page);
                        return page;
                    },
                    async startServer(root) {
                        const own = await startServer(root);
                        servers.push(own);
                        return own;
                    },
                    screenshot: folder && name === 'chromium'
                        ? async (page, file) => {
                            await mkdir(folder, { recursive: true });
                            await page.screenshot(path.join(folder, file));
                        }
                        : null,
                    note: (text) => context.diagnostic(`${name}: ${text}`),
                    track(page) {
                        pages.push(page);
                        return page;
                    },
                };
                try {
                    await c.run(t);
                } finally {
                    for (const page of pages) await page.close().catch(() => {});
                    for (const own of servers) await own.close();
                }
            });
        }
    });
}
