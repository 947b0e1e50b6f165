// The browser build played in headless Chromium with real key events, against the desktop
// game's frames of the same inputs: the splash and the credits, the title menu (with its music
// playing), level 1 walked to its end by its recorded solution, level 2 left through the pause
// screen, a name entered into the high-score table, and the table still there after a reload.
//
// The desktop game runs the same inputs as a script (virtual clock, frame captures). The
// browser runs in real time, so the test never sleeps for a fixed time to meet a frame: every
// frame the page presents is compared with the awaited desktop frame, and the next input is
// given once one matches.
//
// Usage: node test.js SITE_DIR NATIVE_GAME_DIR   (prints "N passed, N failed")
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const [site, gameDir] = process.argv.slice(2).map(p => path.resolve(p));
const CHROMIUM = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
const SOLUTION = 'DDDDDRRRUUURRRRDDDRRRUUUUULLLLLLLLLL'; // level 1 (assets/levels/normal/vorn-001.lvl)
const KEYS = { D: 'ArrowDown', U: 'ArrowUp', L: 'ArrowLeft', R: 'ArrowRight' };
const SCRIPT_KEYS = { D: 'down', U: 'up', L: 'left', R: 'right' };
const PLAY_START = 250; // the frame of the first move in the desktop script
const MOVE_FRAMES = 15; // frames from one move to the next
const STILL_FRAMES = 6; // desktop frames before a board checkpoint that tell what stands still
const TOLERANCE = 8;    // per channel: the canvas is 8-bit, the game's pixels 5-6-5


let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}

// --- the desktop game's frames --------------------------------------------------------------
// The checkpoints: name, desktop frame, and which part of the picture counts ("full", or
// "board" below the status bar, where the clock shows the real time the browser took).
function checkpoints() {
  const list = [
    ['credits-start', 101, 'full'], ['credits-rolling', 113, 'full'], ['menu', 160, 'full'],
    ['level1-ready', 239, 'full'],
  ];
  for (let k = 0; k < SOLUTION.length; k++)
    list.push([`level1-move${k}`, PLAY_START + MOVE_FRAMES * k - 1, 'board']);
  const end = PLAY_START + MOVE_FRAMES * SOLUTION.length;
  // After level 1 the score holds the time bonus, which real time does not repeat: on the
  // name entry the score line, and in the table the score column, are left out.
  list.push(['level2', end + 119, 'board'], ['pause', end + 155, 'full'],
            ['name-entry', end + 210, 'entry'], ['table', end + 255, 'names']);
  return list;
}

function desktopScript() {
  const lines = ['100 press return', '140 press return', '170 press return', '240 press return'];
  let f = PLAY_START;
  for (const c of SOLUTION) { lines.push(`${f} press ${SCRIPT_KEYS[c]}`); f += MOVE_FRAMES; }
  lines.push(`${f + 60} press return`, `${f + 120} press return`, `${f + 150} press escape`,
             `${f + 160} press left`, `${f + 170} press return`, `${f + 230} press w`,
             `${f + 235} press e`, `${f + 240} press b`, `${f + 250} press return`);
  for (const [name, frame, region] of checkpoints()) {
    lines.push(`${frame} capture ${name}.bmp`);
    if (region === 'board')
      for (let b = 1; b <= STILL_FRAMES; b++) lines.push(`${frame - b} capture ${name}-b${b}.bmp`);
  }
  lines.push(`${f + 300} quit`);
  return lines.join('\n') + '\n';
}

// A BMP as the game's capture saves `screen` (SDL writes it as 24-bit BGR, or 16-bit 5-6-5):
// 8-bit RGB rows, top first.
function readBmp(file) {
  const b = fs.readFileSync(file);
  const off = b.readUInt32LE(10), w = b.readInt32LE(18), hRaw = b.readInt32LE(22);
  const h = Math.abs(hRaw), bpp = b.readUInt16LE(28);
  if (bpp !== 16 && bpp !== 24) throw new Error(`${file}: ${bpp} bits a pixel`);
  const pitch = (w * (bpp / 8) + 3) & ~3, rgb = Buffer.alloc(w * h * 3);
  for (let y = 0; y < h; y++) {
    const row = off + (hRaw > 0 ? h - 1 - y : y) * pitch;
    for (let x = 0; x < w; x++) {
      const o = (y * w + x) * 3;
      if (bpp === 24) {
        rgb[o] = b[row + 3 * x + 2]; rgb[o + 1] = b[row + 3 * x + 1]; rgb[o + 2] = b[row + 3 * x];
      } else {
        const v = b.readUInt16LE(row + 2 * x);
        rgb[o] = (v >> 11) << 3; rgb[o + 1] = ((v >> 5) & 63) << 2; rgb[o + 2] = (v & 31) << 3;
      }
    }
  }
  return { w, h, rgb };
}

function desktopFrames() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-ref-'));
  fs.symlinkSync(path.join(gameDir, 'data'), path.join(dir, 'data'));
  fs.writeFileSync(path.join(dir, 'web.script'), desktopScript());
  execFileSync(path.join(gameDir, 'vorn'), [], {
    cwd: dir, stdio: 'ignore', timeout: 120000,
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'no-such-driver',
           VORN_SCRIPT: 'web.script' },
  });
  const frames = {};
  for (const [name, , region] of checkpoints()) {
    frames[name] = readBmp(path.join(dir, `${name}.bmp`));
    // On the board only the cells that stand still count: the background scrolls with the
    // player's facing and dust drifts, every frame, so their phase depends on the frame a move
    // began in, which real time does not repeat. A 16 x 16 cell of the board (below the status
    // bar) that changes in the last frames before the desktop's is left out: holes and
    // dissolving tiles; the tiles, the player and every tile's state remain.
    const still = Buffer.alloc(320 * 240, 1);
    for (let b = 1; region === 'board' && b <= STILL_FRAMES; b++) {
      const before = readBmp(path.join(dir, `${name}-b${b}.bmp`)).rgb, now = frames[name].rgb;
      for (let cy = 48; cy < 240; cy += 16)
        for (let cx = 0; cx < 320; cx += 16) {
          let same = true;
          for (let y = cy; y < cy + 16 && same; y++)
            for (let x = cx; x < cx + 16; x++) {
              const i = 3 * (y * 320 + x);
              if (before[i] !== now[i] || before[i + 1] !== now[i + 1] || before[i + 2] !== now[i + 2]) {
                same = false;
                break;
              }
            }
          if (!same)
            for (let y = cy; y < cy + 16; y++) still.fill(0, y * 320 + cx, y * 320 + cx + 16);
        }
    }
    frames[name].still = still;
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return frames;
}

// The desktop's rendering of the splash tune through SDL_mixer (tools/sfxgen/render.cpp), as
// 16-bit stereo PCM bytes.
function desktopTune(seconds) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-tune-'));
  const build = path.resolve(gameDir, '..');
  execFileSync(path.join(build, 'bin', 'sfxrender'),
               ['-seconds', String(seconds), dir, path.join(build, 'gen', 'sfx', 'intro.mod')],
               { stdio: 'ignore', timeout: 60000 });
  const wav = fs.readFileSync(path.join(dir, 'intro.wav'));
  fs.rmSync(dir, { recursive: true, force: true });
  const at = wav.indexOf('data') + 8;
  return wav.subarray(at);
}

// True when `seconds` of samples from the first non-silent sample frame of each are equal.
function samePcm(a, b, seconds) {
  const start = buf => {
    for (let i = 0; i + 3 < buf.length; i += 4) if (buf.readInt32LE(i) !== 0) return i;
    return -1;
  };
  const sa = start(a), sb = start(b), n = 22050 * 4 * seconds;
  if (sa < 0 || sb < 0 || a.length - sa < n || b.length - sb < n) {
    console.log(`  tune: ${sa < 0 ? 'silence' : (a.length - sa) / 4 + ' frames'} in the page, ` +
                `${sb < 0 ? 'silence' : (b.length - sb) / 4 + ' frames'} on the desktop`);
    return false;
  }
  const equal = a.subarray(sa, sa + n).equals(b.subarray(sb, sb + n));
  if (!equal) {
    let i = 0;
    while (a[sa + i] === b[sb + i]) i++;
    console.log(`  tune: first difference at sample frame ${Math.floor(i / 4)}`);
  }
  return equal;
}

// --- the site, served from here --------------------------------------------------------------
function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.data': 'application/octet-stream' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(req.url.split('?')[0]);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- in the page -----------------------------------------------------------------------------
// Installs the frame watcher: each presented frame is compared with the awaited one.
function installWatcher(page) {
  return page.evaluate((tolerance) => {
    window.vornWatch = { target: null, region: 'full', matched: 0, best: Infinity, frames: 0 };
    Module.vornOnFrame = function (data, w, h) {
      const watch = window.vornWatch;
      watch.frames++;
      const t = watch.target;
      if (!t || w !== 320 || h !== 240) return;
      const r = watch.region;
      const y0 = r === 'board' ? 48 : 0, y1 = r === 'names' ? 208 : 240, x0 = r === 'names' ? 200 : 0;
      let differ = 0;
      for (let y = y0; y < y1; y++)
        for (let x = x0; x < 320; x++) {
          if (r === 'entry' && y >= 140 && y < 172) break;
          if (!watch.still[y * 320 + x]) continue;
          const i = (y * 320 + x) * 4, j = (y * 320 + x) * 3;
          if (Math.abs(data[i] - t[j]) > tolerance || Math.abs(data[i + 1] - t[j + 1]) > tolerance ||
              Math.abs(data[i + 2] - t[j + 2]) > tolerance) differ++;
        }
      if (differ < watch.best) { watch.best = differ; watch.bestFrame = data.slice(); }
      if (differ <= watch.allowed) watch.matched++;
    };
  }, TOLERANCE);
}

async function await_frame(page, frames, name, region, { press = null, every = 400, timeout = 15000 } = {}) {
  const ref = frames[name];
  await page.evaluate((rgb, still, region) => {
    const bytes = text => Uint8Array.from(atob(text), c => c.charCodeAt(0));
    Object.assign(window.vornWatch, { target: bytes(rgb), still: bytes(still), region,
                                      allowed: 0, matched: 0, best: Infinity });
  }, ref.rgb.toString('base64'), ref.still.toString('base64'), region);
  const start = Date.now();
  let lastPress = 0;
  for (;;) {
    const w = await page.evaluate(() => ({ matched: window.vornWatch.matched, best: window.vornWatch.best }));
    if (w.matched > 0) return check(true, `${name}: the page showed the desktop's frame` +
                                    (w.best > 0 ? ` (${w.best} pixels differ)` : ''));

    if (Date.now() - start > timeout) {
      await page.screenshot({ path: path.join(os.tmpdir(), `vorn-web-${name}.png`) });
      if (process.env.VORN_WEB_DUMP) {
        const best = await page.evaluate(() => Array.from(window.vornWatch.bestFrame || []));
        const ppm = (rgbOf) => Buffer.concat([Buffer.from('P6 320 240 255\n'), Buffer.from(rgbOf)]);
        const rgb = []; for (let i = 0; i < best.length; i += 4) rgb.push(best[i], best[i + 1], best[i + 2]);
        fs.writeFileSync(path.join(os.tmpdir(), `vorn-web-${name}-best.ppm`), ppm(rgb));
        fs.writeFileSync(path.join(os.tmpdir(), `vorn-web-${name}-desktop.ppm`), ppm(ref.rgb));
        fs.writeFileSync(path.join(os.tmpdir(), `vorn-web-${name}-still.pgm`),
                         Buffer.concat([Buffer.from('P5 320 240 1\n'), ref.still]));
      }
      return check(false, `${name}: no frame matched the desktop's (closest: ${w.best} pixels differ; ` +
                   `screenshot ${path.join(os.tmpdir(), `vorn-web-${name}.png`)})`);
    }
    if (press && Date.now() - lastPress > every) { await page.keyboard.press(press); lastPress = Date.now(); }
    await new Promise(r => setTimeout(r, 20));
  }
}

// Moves read held keys: the key stays down until the game has presented a frame after it went
// down (events reach the game between frames, and a frame runs from its input to its
// presentation without a break, so that frame saw it held), as the desktop script's "press"
// holds it for one frame.
async function tap(page, key) {
  await page.keyboard.down(key);
  // Counted once the key is down: a frame presented before would let it go unseen.
  const n = await page.evaluate(() => window.vornWatch.frames);
  await page.waitForFunction(n => window.vornWatch.frames > n, { polling: 'raf' }, n);
  await page.keyboard.up(key);
}

// A key pressed and released, then two frames for the game to take it: two keys given in one
// frame would be read together.
async function key(page, name) {
  await page.keyboard.press(name);
  const n = await page.evaluate(() => window.vornWatch.frames);
  await page.waitForFunction(n => window.vornWatch.frames > n + 1, { polling: 'raf' }, n);
}

async function audioState(page) {
  return page.evaluate(() => ({ blocks: Module._vorn_audio_blocks(), peak: Module._vorn_audio_peak() }));
}

async function openGame(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', e => console.log('page error:', e.message));
  await page.setViewport({ width: 960, height: 720 });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.vornReady && Module.vornSavesRead,
                             { timeout: 60000 });
  return page;
}

// The Debian source packages the build used (web.sh takes the versions the archive serves):
// printed, named on the licences page, and libmikmod's files offered beside the page.
function checkSourcePackages() {
  const versions = fs.readFileSync(path.join(site, '..', 'deps', 'versions'), 'utf8')
    .trim().split('\n').map(line => line.split(' '));
  console.log(`built with the Debian source packages ${versions.map(v => v.join(' ')).join(', ')}`);
  const page = fs.readFileSync(path.join(site, 'licences.html'), 'utf8');
  for (const [name, version] of versions)
    check(page.includes(`source package ${name} ${version}`), `the licences page names ${name} ${version}`);
  const links = [...page.matchAll(/href="(source\/[^"]+)"/g)].map(m => m[1]);
  check(links.some(l => l.endsWith('.dsc')) && links.every(l => fs.existsSync(path.join(site, l))),
        `libmikmod's source is offered: ${links.join(', ')}`);
}

async function main() {
  checkSourcePackages();
  const frames = desktopFrames();
  const server = await serve(path.resolve(site));
  // ?record: the game's random numbers as in the desktop's scripted run (see index.html).
  const url = `http://127.0.0.1:${server.address().port}/?record`;
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
  try {
    let page = await openGame(browser, url);
    await installWatcher(page);
    await page.click('#overlay');

    // The splash screen's tune, recorded from the mix as the game starts, against the desktop's
    // SDL_mixer rendering of the same module (sfxrender): the same samples from its first sound.
    await page.waitForFunction(() => Module.calledRun && Module._vorn_audio_record, { timeout: 30000 });
    const seconds = 4, bytes = 22050 * 4 * (seconds + 3);
    const buffer = await page.evaluate(n => Module._vorn_audio_record(n), bytes);
    await page.waitForFunction(n => Module._vorn_audio_recorded() >= n, { timeout: 30000 }, bytes)
      .catch(() => {});
    const mix = Buffer.from(await page.evaluate((p, n) => Array.from(HEAPU8.subarray(p, p + n)), buffer, bytes));
    const desktop = desktopTune(seconds + 1);
    check(samePcm(mix, desktop, seconds), `the splash tune's samples equal the desktop's for ${seconds} s`);

    // Splash: START counts once the logo rests; pressed until the credits begin.
    await await_frame(page, frames, 'credits-start', 'full', { press: 'Enter', every: 500, timeout: 30000 });
    await await_frame(page, frames, 'credits-rolling', 'full');
    await key(page, 'Enter');
    await await_frame(page, frames, 'menu', 'full');

    // The menu's music: the audio callback runs and mixes sound.
    const a0 = await audioState(page);
    let peak = 0;
    for (let i = 0; i < 20; i++) {
      await new Promise(r => setTimeout(r, 100));
      peak = Math.max(peak, (await audioState(page)).peak);
    }
    const a1 = await audioState(page);
    check(a1.blocks > a0.blocks && peak > 1000,
          `music plays (${a1.blocks - a0.blocks} audio blocks in 2 s, peak ${peak})`);

    await key(page, 'Enter');
    await await_frame(page, frames, 'level1-ready', 'full');
    await key(page, 'Enter');

    // CPU use in play: five seconds of level 1 standing still (the frame watcher idle).
    await page.evaluate(() => { window.vornWatch.target = null; });
    const cpu0 = await page.metrics();
    await new Promise(r => setTimeout(r, 5000));
    const cpu1 = await page.metrics();
    const secs = (cpu1.Timestamp - cpu0.Timestamp);
    console.log(`CPU in level 1 over ${secs.toFixed(1)} s: page tasks ` +
                `${(100 * (cpu1.TaskDuration - cpu0.TaskDuration) / secs).toFixed(1)}% of a core, script ` +
                `${(100 * (cpu1.ScriptDuration - cpu0.ScriptDuration) / secs).toFixed(1)}%`);

    // Level 1, one move at a time, each once the board shows the desktop's board.
    let walked = true;
    for (let k = 0; k < SOLUTION.length && walked; k++) {
      walked = await await_frame(page, frames, `level1-move${k}`, 'board', { timeout: 8000 });
      if (walked) await tap(page, KEYS[SOLUTION[k]]);
    }
    if (walked) {
      // The level-won screen takes START once its tally is done; then level 2's start screen.
      await await_frame(page, frames, 'level2', 'board', { press: 'Enter', every: 1000 });
      await key(page, 'Enter');
      // Level 2 is left through the pause screen's MAIN MENU: the game is over.
      await key(page, 'Escape');
      await await_frame(page, frames, 'pause', 'full');
      await key(page, 'ArrowLeft');
      await key(page, 'Enter');
      await await_frame(page, frames, 'name-entry', 'entry');
      const saved = await page.evaluate(() => Module.vornSaved);
      for (const name of ['w', 'e', 'b', 'Enter']) await key(page, name);
      await await_frame(page, frames, 'table', 'names');
      await page.waitForFunction(n => Module.vornSaved > n, { timeout: 10000 }, saved)
        .then(() => check(true, 'the scores were saved to the browser\'s storage'),
              () => check(false, 'the scores were not saved to the browser\'s storage'));

      // A reload: the saved table is read back from the browser's storage.
      await page.close();
      page = await openGame(browser, url);
      const hi = await page.evaluate(() => {
        try { return Array.from(FS.readFile('/home/web_user/.local/share/vorn/vorn.hi')); } catch (e) { return null; }
      });
      const names = hi ? Buffer.from(hi.slice(24)).toString('latin1') : '';
      check(hi && hi.length === 66 && names.includes('WEB'), `the score entered as WEB is kept after a reload`);
      await installWatcher(page);
      await page.click('#overlay');
      await await_frame(page, frames, 'credits-start', 'full', { press: 'Enter', every: 500, timeout: 30000 });
      await key(page, 'Enter');
      await await_frame(page, frames, 'menu', 'full');
      // EXIT (up from the first entry): the game ends, the page offers to play again.
      await key(page, 'ArrowUp');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => Module.vornEnded, { timeout: 10000 })
        .then(() => check(true, 'EXIT ends the game and the page offers to play again'),
              () => check(false, 'EXIT did not end the game'));
    }
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); console.log(`${passed} passed, ${failed + 1} failed`); process.exit(1); });
