// Figures of the browser build in headless chromium, run by hand (not a test):
//   NODE_PATH=<puppeteer-core's node_modules> node bench/web/page_bench.js http://127.0.0.1:PORT/play/ [SERVER_LOG]
// tests/web/run installs puppeteer-core into the cache beside the library prefix
// (~/.cache/mimblet-web/npm-*/node_modules). Prints, at a phone's viewport (844 x 390, pixel
// ratio 3): the bytes of the first visit as the page received them, and with the companion
// server's log (its standard error) also what the server sent in all, the service worker's
// copies included; the time from navigation to the home screen being ready; the features
// screen's turn times while fur colours are chosen one after another; and the main thread's
// busy share on an idle home screen. The denser art the page fetches once the game rests
// (art/) is counted apart: it is what the second start costs, not the first. Then, at the
// phone's and at a tablet's viewport (1024 x 768, ratio 2), the finish screen's photo flow:
// the camera press to the second frame drawn after it, and the favourite press to its notice
// on screen, as the time past its designed second and the longest gap between animation
// frames (and the longest turn of the game's loop) while the second passes.
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What the server's log says it sent under /play/ since `from` (its lines: METHOD PATH
// STATUS BYTES TIME).
function served(log, from) {
  if (!log) return null;
  const text = fs.readFileSync(log, 'utf8').slice(from);
  const sent = { bytes: 0, requests: 0, art: { bytes: 0, requests: 0 } };
  for (const line of text.split('\n')) {
    const m = /^\S+ (\/play\/\S*) (\d+) (\d+) /.exec(line);
    if (!m) continue;
    const to = m[1].startsWith('/play/art/') && m[1] !== '/play/art/list.json' ? sent.art : sent;
    to.bytes += Number(m[3]);
    to.requests++;
  }
  return sent;
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))] : NaN;
}

const devices = [
  { name: 'phone', viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true } },
  { name: 'tablet', viewport: { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true } },
];

function median(values) {
  return percentile(values.slice().sort((a, b) => a - b), 50);
}

// The camera and favourite presses on the finish screen, `rounds` times each, in a new page
// at the device's viewport.
async function photoFlow(browser, url, device, rounds) {
  const page = await browser.newPage();
  try {
    await page.setViewport(device.viewport);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.mimbletReady === true, { timeout: 60000 });
    await sleep(4000);
    const drive = (s) => page.evaluate((t) => window.mimblet.driver(t), s);
    for (const step of ['tap btnStart', 'tap btnNext', 'tap btnNext']) {
      await drive(step);
      await sleep(1500);
    }
    const camera = [], past = [], gaps = [], turns = [], ats = [];
    for (let i = 0; i < rounds; i++) {
      camera.push(await page.evaluate(() => new Promise((resolve) => {
        const t0 = performance.now();
        window.mimblet.driver('tap btnPnlPhoto');
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - t0)));
      })));
      await sleep(300);
      const f = await page.evaluate(() => new Promise((resolve) => {
        Module.frameTimes = [];
        const t0 = performance.now();
        window.mimblet.driver('tap btnFavorite');
        // The press's own step counts as part of the first frame.
        let last = t0, longest = 0, reading = 0, longestAt = 0;
        // The notice cannot come before the second, so the state is read only near its end,
        // and the time of reading it is taken off the frame it delays.
        const frame = (now) => {
          if (now - last - reading > longest) {
            longest = now - last - reading;
            longestAt = last - t0;
          }
          last = now;
          reading = 0;
          let shown = false;
          if (now - t0 > 950) {
            const r0 = performance.now();
            shown = JSON.parse(window.mimblet.driver('state')).views
              .some((v) => v.id === 'btnDone' && v.visible);
            reading = performance.now() - r0;
          }
          if (shown || now - t0 > 10000) {
            const t = Module.frameTimes || [];
            Module.frameTimes = null;
            resolve({ past: shown ? now - t0 - 1000 : -1, gap: longest, at: longestAt, turn: Math.max(0, ...t) });
          } else {
            requestAnimationFrame(frame);
          }
        };
        requestAnimationFrame(frame);
      }));
      past.push(f.past);
      gaps.push(f.gap);
      ats.push(Math.round(f.at));
      turns.push(f.turn);
      await sleep(300);
      await drive('tap btnDone');
      await sleep(500);
      await drive('tap btnClose');
      await sleep(800);
    }
    const photo = JSON.parse(await drive('state')).globals.BMPDATAPHOTO;
    console.log(`${device.name} (photo ${JSON.stringify(photo)}), ${rounds} rounds, medians: ` +
      `camera press to 2nd frame ${median(camera).toFixed(1)} ms; favourite press to notice ` +
      `${median(past).toFixed(1)} ms past the second, longest frame gap in it ${median(gaps).toFixed(1)} ms ` +
      `(worst ${Math.max(...gaps).toFixed(1)}; began at ${JSON.stringify(ats)} ms), longest loop turn ${median(turns).toFixed(1)} ms`);
  } finally {
    await page.close();
  }
}

async function main() {
  const url = process.argv[2];
  const log = process.argv[3];
  const logStart = log ? fs.statSync(log).size : 0;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Performance.enable');
    let bytes = 0, artBytes = 0;
    const urls = new Map();
    cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
    cdp.on('Network.loadingFinished', (e) => {
      if (/\/art\/.*\.png$/.test(urls.get(e.requestId) || '')) artBytes += e.encodedDataLength;
      else bytes += e.encodedDataLength;
    });
    const started = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.mimbletReady === true, { timeout: 60000, polling: 5 });
    const readyMs = Date.now() - started;
    // The service worker keeps its copies of the files; then the splash has run out and
    // nothing moves on the home screen.
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    await page.waitForFunction(() => window.mimbletArt.kept || window.mimbletArt.wanted === 1,
                               { timeout: 120000 });
    const artMs = Date.now() - started;
    await sleep(5000);
    const sent = served(log, logStart);
    const art = await page.evaluate(() => window.mimbletArt);
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
      .map((m) => [m.name, m.value]));
    const before = await metric();
    const seconds = 10;
    await sleep(seconds * 1000);
    const after = await metric();
    const busy = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);

    // The features screen: the cat panel's fur colours, touched one after another.
    const driver = (text) => page.evaluate((t) => window.mimblet.driver(t), text);
    const tap = async (id, nth = 0) => {
      const state = JSON.parse(await driver('state'));
      const view = state.views.filter((v) => v.id === id && v.visible)[nth];
      if (!view) throw new Error('no visible ' + id);
      await page.touchscreen.tap(view.ax + view.w / 2, view.ay + view.h / 2);
    };
    await tap('btnStart');
    await sleep(1500);
    await tap('btnPnlCat');
    await sleep(1000);
    await page.evaluate(() => { Module.frameTimes = []; });
    const colours = JSON.parse(await driver('state')).views.filter((v) => v.id === 'img' && v.visible).length;
    for (let round = 0; round < 3; round++)
      for (let i = 0; i < colours; i++) {
        await tap('img', i);
        await sleep(250);
      }
    const turns = await page.evaluate(() => { const t = Module.frameTimes; Module.frameTimes = null; return t; });
    const sorted = turns.slice().sort((a, b) => a - b);

    console.log(`first visit: ${(bytes / 1e6).toFixed(2)} MB received by the page` +
      (sent ? `; the server sent ${(sent.bytes / 1e6).toFixed(2)} MB in ${sent.requests} requests (service worker included)` : ''));
    console.log(`navigation to home screen ready: ${readyMs} ms`);
    console.log(`the ${art.wanted}x art for the next start: ${art.fetched} files, ` +
      `${(artBytes / 1e6).toFixed(2)} MB received` +
      (sent ? ` (the server sent ${(sent.art.bytes / 1e6).toFixed(2)} MB in ${sent.art.requests} requests)` : '') +
      `, kept ${artMs} ms after navigation`);
    console.log(`features screen, ${colours} fur colours touched 3 times: ${turns.length} turns, ` +
      `median ${percentile(sorted, 50).toFixed(2)} ms, p95 ${percentile(sorted, 95).toFixed(2)} ms, ` +
      `max ${sorted[sorted.length - 1].toFixed(2)} ms, ${sorted.filter((t) => t > 16.7).length} over 16.7 ms`);
    console.log(`idle home screen: main thread busy ${(busy * 100).toFixed(2)} % over ${seconds} s`);
    await page.close();
    for (const device of devices)
      await photoFlow(browser, url, device, 8);
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
