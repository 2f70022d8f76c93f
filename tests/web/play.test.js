// The browser build at a phone's and at a tablet's viewport, driven through real touch
// events in Debian's chromium. Usage: node play.test.js URL SCREENSHOT_FOLDER
'use strict';
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const path = require('path');

const url = process.argv[2];
const shots = process.argv[3] || '.';
const devices = [
  {
    name: 'phone',
    viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
    agent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/120.0.0.0 Mobile Safari/537.36',
  },
  {
    name: 'tablet',
    viewport: { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
    agent: 'Mozilla/5.0 (Linux; Android 14; SM-X710) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/120.0.0.0 Safari/537.36',
  },
];

let failures = 0, passed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log('ok   ' + what); } else { failures++; console.log('FAIL ' + what); }
}

// Where the game's picture lies in the page: the canvas's box, less the bars the game's
// renderer leaves when the canvas has other proportions than the game's logical size.
async function pictureBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const { width, height } = window.mimblet.size;
    const scale = Math.min(r.width / width, r.height / height);
    return { left: r.left + (r.width - width * scale) / 2, top: r.top + (r.height - height * scale) / 2,
             width: width * scale, height: height * scale, scale };
  });
}

// The point of the page at the game's logical coordinates.
async function pagePoint(page, x, y) {
  const b = await pictureBox(page);
  return { x: b.left + x * b.scale, y: b.top + y * b.scale };
}

// The colour of a screenshot at a point of the page (CSS pixels), read in the page itself.
async function pixelAt(page, png, x, y, ratio) {
  return page.evaluate(async (data, px, py, ratio) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width; c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    return Array.from(g.getImageData(Math.round(px * ratio), Math.round(py * ratio), 1, 1).data).slice(0, 3);
  }, png.toString('base64'), x, y, ratio);
}

// How many pixels of a box of the page (CSS pixels) in a screenshot are of an emoji's warm
// colours (red, orange, yellow): dark text on a light bubble, or an empty box, has none.
async function warmPixelsIn(page, png, box, ratio) {
  return page.evaluate(async (data, b, ratio) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width; c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const d = g.getImageData(Math.round(b.x * ratio), Math.round(b.y * ratio),
                             Math.round(b.w * ratio), Math.round(b.h * ratio)).data;
    let warm = 0;
    for (let i = 0; i < d.length; i += 4)
      if (d[i] > 170 && d[i + 2] < 110 && d[i] - d[i + 2] > 90) warm++;
    return warm;
  }, png.toString('base64'), box, ratio);
}

// Taps a control of the game with a touch at its centre; where it is comes from the driver.
async function tapControl(page, id, nth = 0) {
  const state = JSON.parse(await page.evaluate(() => window.mimblet.driver('state')));
  const view = state.views.filter((v) => v.id === id && v.visible)[nth];
  if (!view) throw new Error('no visible control ' + id + ' on page ' + state.page);
  const at = await pagePoint(page, view.ax + view.w / 2, view.ay + view.h / 2);
  await page.touchscreen.tap(at.x, at.y);
  await new Promise((r) => setTimeout(r, 1200));
}

function isSkyBlue([r, g, b]) { return b > 150 && b > g && b > r + 40; }

// The denser art the page keeps, in its IndexedDB database: what the page did with it this
// start, and ways to spoil the kept set as a browser or an older build could leave it.
const artStatus = (page) => page.evaluate(() => ({ ...window.mimbletArt }));
const listedArt = (page, density) => page.evaluate(async (d) =>
  (await (await fetch('art/list.json')).json()).sets[d].length, density);
function inArtDatabase(page, change) {
  return page.evaluate((source) => new Promise((done, fail) => {
    const r = indexedDB.open('mimblet-art');
    r.onerror = () => fail(r.error);
    r.onsuccess = () => {
      const t = r.result.transaction(['files', 'kept'], 'readwrite');
      (0, eval)(source)(t.objectStore('files'), t.objectStore('kept'));
      t.oncomplete = () => { r.result.close(); done(); };
      t.onerror = () => fail(t.error);
    };
  }), change.toString());
}
const spoiledSets = [
  {
    what: 'a set with one file gone', fetchedAgain: () => 1,
    // The last file: the game tells the sets apart by the first sheet, which is still there.
    spoil: (files) => { files.getAllKeys().onsuccess = (e) => { const keys = e.target.result; files.delete(keys[keys.length - 1]); }; },
  },
  {
    what: 'a set kept by an older build', fetchedAgain: (listed) => listed,
    spoil: (files, kept) => {
      const older = (store) => { store.openCursor().onsuccess = (e) => {
        const at = e.target.result;
        if (at) { at.update({ ...at.value, stamp: 'older' }); at.continue(); }
      }; };
      older(files);
      older(kept);
    },
  },
];

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // As on a phone: no sound before the player has touched the page. (This chromium lets
    // a page start sound untouched under user-gesture-required.)
    args: ['--no-sandbox', '--autoplay-policy=document-user-activation-required'],
  });
  try {
    for (const device of devices) await playOn(browser, device);
    await inGerman(browser);
  } finally {
    await browser.close();
  }
  console.log(`${passed + failures} checks, ${passed} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

// A browser set to German: the game speaks German, and so does the page around it.
async function inGerman(browser) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de'] });
      Object.defineProperty(navigator, 'language', { get: () => 'de-DE' });
    });
    await page.setViewport(devices[0].viewport);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.mimbletReady === true, { timeout: 30000 });
    const state = JSON.parse(await page.evaluate(() => window.mimblet.driver('state')));
    const words = await page.evaluate(() => [document.documentElement.lang,
      document.querySelector('#again button').textContent, document.getElementById('turn').textContent]);
    check(state.globals.DSPTEXT_TEXT === '[hier schreiben...]' && words[0] === 'de' &&
          words[1] === 'Noch mal spielen' && words[2] === 'Dreh dein Gerät quer, um zu spielen',
          'in German: the bubble\'s placeholder ' + state.globals.DSPTEXT_TEXT + ', the page ' + JSON.stringify(words));
  } finally {
    await context.close();
  }
}

async function playOn(browser, device) {
  // Each device gets a profile of its own: nothing saved by the other is seen.
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const { width, height, deviceScaleFactor: ratio } = device.viewport;
    const say = (text) => device.name + ': ' + text;
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.setUserAgent(device.agent);
    await page.setViewport(device.viewport);
    const started = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    // Until the first touch the page is read through a plain evaluation: puppeteer's own
    // counts as a user gesture, which would let sound start untouched.
    const cdp = await page.target().createCDPSession();
    const untouched = async (expression) => (await cdp.send('Runtime.evaluate',
      { expression, returnByValue: true, userGesture: false })).result.value;
    for (let i = 0; i < 300 && !(await untouched('window.mimbletReady === true')); i++)
      await new Promise((r) => setTimeout(r, 100));
    console.log(say('home screen ready after ' + (Date.now() - started) + ' ms'));
    // Browsers refuse sound before the first touch; the first touch starts it.
    const audioState = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
    const audioBefore = await untouched(audioState);
    await page.touchscreen.tap(width / 2, height / 2);
    await new Promise((r) => setTimeout(r, 300));
    const audioAfter = await untouched(audioState);
    check(audioBefore === 'suspended' && audioAfter === 'running',
          say('sound starts with the first touch: ' + audioBefore + ' then ' + audioAfter));
    // The splash fades into the home screen.
    await new Promise((r) => setTimeout(r, 3500));
    const stateOf = async () => JSON.parse(await page.evaluate(() => window.mimblet.driver('state')));
    const atHome = await stateOf();
    const home = await page.screenshot({ path: path.join(shots, device.name + '-home.png') });
    // The first visit draws the packed 1x art, and fetches the set for the screen afterwards.
    const dense = ratio > 2 ? 3 : 2;
    const artFirst = await artStatus(page);
    check(atHome.art.density === 1 && artFirst.used === 1 && artFirst.wanted === dense,
          say('the first start draws the 1x art: ' + JSON.stringify(atHome.art) + ', ' + JSON.stringify(artFirst)));
    // The game is laid out at the viewport's size in CSS pixels and drawn at the device's
    // pixel ratio: the canvas fills the viewport with no bars.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { size: window.mimblet.size, css: [r.left, r.top, r.width, r.height], pixels: [c.width, c.height] };
    });
    const box = await pictureBox(page);
    check(canvas.size.width === width && canvas.size.height === height &&
          canvas.css.join() === [0, 0, width, height].join() &&
          canvas.pixels.join() === [width * ratio, height * ratio].join() &&
          Math.abs(box.width - width) < 0.5 && Math.abs(box.height - height) < 0.5,
          say('the game is the viewport\'s size and fills it at the pixel ratio: ' + JSON.stringify(canvas)));
    // The page can be installed: its manifest asks for full screen in landscape, and its
    // icons are there at the sizes it names.
    const manifest = await page.evaluate(async () => {
      const m = await (await fetch('manifest.webmanifest')).json();
      const icons = await Promise.all(m.icons.map(async (icon) => {
        const image = new Image();
        image.src = icon.src;
        await image.decode();
        return { sizes: icon.sizes, drawn: image.naturalWidth + 'x' + image.naturalHeight };
      }));
      return { display: m.display, orientation: m.orientation, icons };
    });
    check(manifest.display === 'fullscreen' && manifest.orientation === 'landscape' &&
          ['192x192', '512x512'].every((s) => manifest.icons.some((i) => i.sizes === s)) &&
          manifest.icons.every((i) => i.sizes === i.drawn),
          say('the manifest asks for full screen in landscape with icons of 192 and 512: ' + JSON.stringify(manifest)));
    // Held upright the page asks to turn the device, and goes back to the game when turned.
    const turnShown = async () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    const landscape = await turnShown();
    await page.setViewport({ ...device.viewport, width: height, height: width, isLandscape: false });
    const portrait = await turnShown();
    await page.setViewport(device.viewport);
    await new Promise((r) => setTimeout(r, 500));
    const turnedBack = await turnShown();
    check(landscape === 'none' && portrait === 'flex' && turnedBack === 'none',
          say('upright, the page asks to turn the device: ' + [landscape, portrait, turnedBack].join(' ')));
    // The more-games page reads its feed and icons through the browser's fetch, from the
    // server the page came from.
    await tapControl(page, 'btnMoregames');
    let more = null;
    for (let i = 0; i < 40; i++) {
      more = (await stateOf()).moreGames;
      if (more && more.tiles.length > 0 && more.tiles.every((t) => t.icon !== 'loading')) break;
      await new Promise((r) => setTimeout(r, 250));
    }
    await page.screenshot({ path: path.join(shots, device.name + '-moregames.png') });
    check(more && more.tiles.length > 0 && more.tiles.every((t) => t.icon === 'loaded') && !more.error,
          say('the more-games page shows its tiles with their icons: ' +
              (more ? more.tiles.length + ' tiles, ' + more.tiles.map((t) => t.icon).join(' ') : 'not shown')));
    await tapControl(page, 'btnClose');
    await new Promise((r) => setTimeout(r, 1000));
    await tapControl(page, 'btnStart');
    await new Promise((r) => setTimeout(r, 1300));
    const features = await page.screenshot({ path: path.join(shots, device.name + '-after-start.png') });
    // The features screen shows the dressing room's window where the home screen has its
    // title: the sky there is blue. The room's picture is drawn as at 800 x 480, scaled to
    // cover the screen.
    const room = (await stateOf()).views.find((v) => v.id === 'bgImage' && v.visible);
    const sky = await pagePoint(page, room.ax + 662 / 800 * room.w, room.ay + 80 / 480 * room.h);
    const before = await pixelAt(page, home, sky.x, sky.y, ratio);
    const after = await pixelAt(page, features, sky.x, sky.y, ratio);
    check(!isSkyBlue(before) && isSkyBlue(after),
          say('a tap on Start opens the features screen (pixel ' + before + ' then ' + after + ')'));
    const atFeatures = await stateOf();
    check(atFeatures.page !== atHome.page,
          say('the driver in the page sees the screen change: page ' + atHome.page + ' then ' + atFeatures.page));
    // A hidden page has left the foreground: the features screen's timer stops, and runs
    // again when the page shows.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const timerBefore = atFeatures.timer.running;
    await setHidden(true);
    await new Promise((r) => setTimeout(r, 300));
    const timerHidden = (await stateOf()).timer.running;
    await setHidden(false);
    await new Promise((r) => setTimeout(r, 300));
    const timerShown = (await stateOf()).timer.running;
    check(timerBefore === true && timerHidden === false && timerShown === true,
          say('the timer stops while the page is hidden and runs again when it shows: ' +
          [timerBefore, timerHidden, timerShown].join(' ')));
    const refused = await page.evaluate(() => window.mimblet.driver('advance 100\nstate'));
    check(/^error: line 1: advance and settle/.test(refused) && refused.trim().split('\n').length === 1,
          say('the page\'s driver refuses the script clock'));
    // A fur colour from the cat panel's list changes the cat's colour filter, and a hat from
    // the hats panel puts a hat on the cat.
    const filterBefore = JSON.stringify(atFeatures.globals.COLOR_FILTERS);
    await tapControl(page, 'btnPnlCat');
    await tapControl(page, 'img', 2);
    const filterAfter = JSON.stringify((await stateOf()).globals.COLOR_FILTERS);
    check(filterAfter !== filterBefore, say('a touch on a fur colour recolours the cat'));
    await tapControl(page, 'btnNext');
    const hatBefore = (await stateOf()).views.find((v) => v.id === 'hat');
    await tapControl(page, 'btnPnlHats');
    await tapControl(page, 'img', 2);
    const hatAfter = (await stateOf()).views.find((v) => v.id === 'hat');
    await page.screenshot({ path: path.join(shots, device.name + '-dressed.png') });
    check(hatBefore.w === 0 && hatAfter.w > 0 && hatAfter.visible,
          say('a touch on a hat puts it on the cat: ' + hatBefore.w + ' then ' + hatAfter.w + ' wide'));
    // On the finish screen the bubble's text area brings up the page's keyboard input, and
    // what is typed there (an accent, a deletion) is the bubble's text.
    await tapControl(page, 'btnNext');
    await tapControl(page, 'btnPnlText');
    await tapControl(page, 'txtField');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    await page.keyboard.type('Cafx');
    await page.keyboard.press('Backspace');
    await page.keyboard.sendCharacter('é');
    await page.keyboard.type(' au lait');
    await new Promise((r) => setTimeout(r, 500));
    const typed = JSON.parse(await page.evaluate(() => window.mimblet.driver('state')))
      .views.find((v) => v.id === 'txtField');
    const typedShot = await page.screenshot({ path: path.join(shots, device.name + '-typed.png') });
    check(focused === 'keyboard' && typed && typed.text === 'Café au lait',
          say('the text area takes the page\'s keyboard: focus on ' + focused + ', text ' + JSON.stringify(typed && typed.text)));
    // Letters the game's faces lack (an emoji, Japanese) are drawn by the browser: the emoji
    // shows in its colours, not as an empty box, and the game holds what was typed.
    for (let i = 0; i < 'Café au lait'.length; i++) await page.keyboard.press('Backspace');
    await page.keyboard.type('😺 こんにちは');
    await new Promise((r) => setTimeout(r, 500));
    const foreign = JSON.parse(await page.evaluate(() => window.mimblet.driver('state')))
      .views.find((v) => v.id === 'txtField');
    const foreignShot = await page.screenshot({ path: path.join(shots, device.name + '-typed-emoji.png') });
    const corner = await pagePoint(page, foreign.ax, foreign.ay);
    const far = await pagePoint(page, foreign.ax + foreign.w, foreign.ay + foreign.h);
    const field = { x: corner.x, y: corner.y, w: far.x - corner.x, h: far.y - corner.y };
    const warmBefore = await warmPixelsIn(page, typedShot, field, ratio);
    const warmAfter = await warmPixelsIn(page, foreignShot, field, ratio);
    check(foreign.text === '😺 こんにちは' && warmBefore === 0 && warmAfter > 20,
          say('an emoji and Japanese typed in the bubble: text ' + JSON.stringify(foreign.text) +
              ', warm pixels ' + warmBefore + ' with "Café au lait" and ' + warmAfter + ' with the emoji'));
    await tapControl(page, 'btnDone');
    // A photo of the cat with its bubble, kept as a favourite: the saved picture is in the
    // store, and the gallery has one more after a reload (below).
    const keysOf = async () => Object.keys(JSON.parse(await page.evaluate(() => window.mimblet.driver('store'))).store);
    const keysBefore = await keysOf();
    const favouritesBefore = (await stateOf()).gallery.imgCnt;
    await tapControl(page, 'btnPnlPhoto');
    // A copy to IndexedDB that the browser refuses (its quota used up) is a refused save: the
    // notice says so and the photo is not kept.
    await page.evaluate(() => {
      const real = IDBFS.syncfs;
      window.mimbletRealSyncfs = real;
      IDBFS.syncfs = (mount, populate, done) => (populate ? real(mount, populate, done)
        : setTimeout(() => done(new DOMException('the quota is used up', 'QuotaExceededError')), 100));
    });
    // The notice comes once the copy has ended, which takes the time IndexedDB takes.
    const noticeShown = async () => {
      for (let i = 0; i < 40; i++) {
        const shown = (await stateOf()).views.find((v) => v.id === 'lblMessage' && v.visible);
        if (shown) return shown;
        await new Promise((r) => setTimeout(r, 250));
      }
      return null;
    };
    await tapControl(page, 'btnFavorite');
    const refusedNotice = await noticeShown();
    const keysRefused = await keysOf();
    await page.evaluate(() => { IDBFS.syncfs = window.mimbletRealSyncfs; });
    await page.screenshot({ path: path.join(shots, device.name + '-refused.png') });
    check(refusedNotice && refusedNotice.text === 'The photo could not be kept: there is no room left on this device.' &&
          keysRefused.length === keysBefore.length,
          say('a refused copy to IndexedDB is a refused save: "' + (refusedNotice && refusedNotice.text) +
              '", store keys ' + keysBefore.length + ' then ' + keysRefused.length));
    await tapControl(page, 'btnDone');
    await tapControl(page, 'btnFavorite');
    const notice = await noticeShown();
    await page.screenshot({ path: path.join(shots, device.name + '-favourite.png') });
    const keysAfter = await keysOf();
    check(notice && notice.text === 'Your photo is now in your favourites!' && keysAfter.length > keysBefore.length,
          say('the photo is kept as a favourite: "' + (notice && notice.text) + '", store keys ' +
              keysBefore.length + ' then ' + keysAfter.length));
    await tapControl(page, 'btnDone');
    await tapControl(page, 'btnClose');
    await tapControl(page, 'btnPrevious');
    await tapControl(page, 'btnPrevious');
    // The arrow at the bottom left goes back home; there Back (Escape in a browser) ends the
    // game, and the page offers to play again instead of a dead canvas.
    await tapControl(page, 'btnPrevious');
    await new Promise((r) => setTimeout(r, 300));
    const backHome = await stateOf();
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 1500));
    const again = await page.evaluate(() => getComputedStyle(document.getElementById('again')).display);
    await page.screenshot({ path: path.join(shots, device.name + '-play-again.png') });
    check(backHome.page === atHome.page && again === 'flex',
          say('the arrow goes back to the home screen, Escape then ends the game with "Play again": page ' +
          backHome.page + ', ' + again));
    // The store lives in IndexedDB: the player's identifier and every key written before are
    // there again after a reload.
    const storeBefore = await page.evaluate(() => window.mimblet.driver('store'));
    // The set for the screen has been fetched in the background meanwhile; the next start
    // draws from it.
    const listed = await listedArt(page, dense);
    await page.waitForFunction(() => window.mimbletArt.kept === true, { timeout: 120000 });
    const artKept = await artStatus(page);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.mimbletReady === true, { timeout: 30000 });
    const reloaded = await stateOf();
    const artReloaded = await artStatus(page);
    check(artKept.fetched === listed && reloaded.art.density === dense && artReloaded.used === dense,
          say('the next start draws the ' + dense + 'x art fetched after the first: ' + artKept.fetched + ' of ' +
              listed + ' files, then ' + JSON.stringify(reloaded.art) + ', ' + JSON.stringify(artReloaded)));
    const storeAfter = await page.evaluate(() => window.mimblet.driver('store'));
    // The gallery loads its photos when it is opened: past the splash, open it from home.
    await new Promise((r) => setTimeout(r, 3500));
    // The denser art lays out as the 1x art did: same places, same sizes.
    const sharpHome = await stateOf();
    await page.screenshot({ path: path.join(shots, device.name + '-home-sharp.png') });
    const placed = (state) => JSON.stringify(state.views.filter((v) => v.visible && v.source)
      .map((v) => [v.id, v.source, v.ax, v.ay, v.w, v.h]));
    check(sharpHome.page === atHome.page && placed(sharpHome) === placed(atHome),
          say('the denser art lies where the 1x art did'));
    await page.evaluate(() => window.mimblet.driver('tap btnGallery'));
    let galleryAfterReload = null;
    for (let i = 0; i < 40; i++) {
      galleryAfterReload = (await stateOf()).gallery;
      if (galleryAfterReload && !galleryAfterReload.loading) break;
      await new Promise((r) => setTimeout(r, 250));
    }
    check(galleryAfterReload && galleryAfterReload.imgCnt === favouritesBefore + 1,
          say('after a reload the gallery holds the favourite: ' + JSON.stringify(galleryAfterReload && galleryAfterReload.imgCnt)));
    // The canvas says in words what the photo in view shows, as an image's alt text would.
    await new Promise((r) => setTimeout(r, 500));
    const photoWords = await page.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
    check(photoWords && photoWords !== 'Mimblet' && / cat /i.test(photoWords),
          say('the photo in view is the canvas\'s alternative text: ' + JSON.stringify(photoWords)));
    check(atHome.globals.IDENTIFIER.length === 64 && reloaded.globals.IDENTIFIER === atHome.globals.IDENTIFIER &&
          storeAfter === storeBefore,
          say('the identifier and the store survive a reload: ' + reloaded.globals.IDENTIFIER.slice(0, 12) + '..., ' +
          storeAfter.trim().slice(0, 80)));
    // Offline: once the worker keeps the files, the game starts and plays with no network.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.mimbletReady === true, { timeout: 30000 });
    await new Promise((r) => setTimeout(r, 3500));
    const offlineHome = await stateOf();
    await tapControl(page, 'btnStart');
    await new Promise((r) => setTimeout(r, 1300));
    const offlineFeatures = await stateOf();
    await page.screenshot({ path: path.join(shots, device.name + '-offline.png') });
    check(offlineHome.page === atHome.page && offlineFeatures.page === atFeatures.page,
          say('offline, the game starts from the kept files and Start opens the features screen: page ' +
              offlineHome.page + ' then ' + offlineFeatures.page));
    check(offlineHome.art.density === dense, say('offline, the kept ' + dense + 'x art is drawn: ' +
          JSON.stringify(offlineHome.art)));
    await page.setOfflineMode(false);
    // A kept set that is not whole, or not this build's, is not used: the start draws the 1x
    // art and fetches what is wrong again, and the start after draws the denser set.
    if (device.name === 'phone') {
      for (const spoiled of spoiledSets) {
        await inArtDatabase(page, spoiled.spoil);
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => window.mimbletReady === true, { timeout: 30000 });
        const refusedArt = (await stateOf()).art;
        await page.waitForFunction(() => window.mimbletArt.kept === true, { timeout: 120000 });
        const fetched = (await artStatus(page)).fetched;
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => window.mimbletReady === true, { timeout: 30000 });
        const again = (await stateOf()).art;
        check(refusedArt.density === 1 && fetched === spoiled.fetchedAgain(listed) && again.density === dense,
              say(spoiled.what + ' is not used and is fetched again: ' + refusedArt.density + 'x, ' + fetched +
                  ' files fetched, then ' + again.density + 'x'));
      }
    }
    check(errors.length === 0, say('no errors in the page' + (errors.length ? ': ' + errors.join(' | ') : '')));
  } finally {
    await context.close();
  }
}

main().catch((e) => { console.log('FAIL ' + (e && e.stack || e)); process.exit(1); });
