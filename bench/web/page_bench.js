// Figures of the browser build in headless chromium, run by hand (not a test):
//   node bench/web/page_bench.js http://127.0.0.1:PORT/play/
// (with puppeteer-core from tests/web/node_modules: run tests/web/run once first). Prints the
// bytes of the first visit, the time from navigation to the home screen being ready, and
// the main thread's busy share on an idle home screen.
'use strict';
const path = require('path');
const puppeteer = require(path.join(__dirname, '../../tests/web/node_modules/puppeteer-core'));

async function main() {
  const url = process.argv[2];
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Performance.enable');
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    const started = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.mimbletReady === true, { timeout: 60000, polling: 5 });
    const readyMs = Date.now() - started;
    // The splash runs out; then nothing moves on the home screen.
    await new Promise((r) => setTimeout(r, 5000));
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
      .map((m) => [m.name, m.value]));
    const before = await metric();
    const seconds = 10;
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = await metric();
    const busy = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
    console.log(`first visit: ${(bytes / 1e6).toFixed(2)} MB transferred`);
    console.log(`navigation to home screen ready: ${readyMs} ms`);
    console.log(`idle home screen: main thread busy ${(busy * 100).toFixed(2)} % over ${seconds} s`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
