// Plays the browser build (build/web) in Debian's chromium, headless, on a phone screen held in
// landscape, with real touch events. Every page and fetch stays on 127.0.0.1.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { chromiumArgs, chromiumPath } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(here, "../../build/web");
const shots = path.resolve(here, "../../build/web-test");
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };

let browser, gameServer, switchServer, gameUrl, switchUrl;
let switchAnswer = "on";

function listen(handler) {
  return new Promise((resolve) => {
    const server = http.createServer(handler);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

before(async () => {
  assert.ok(fs.existsSync(path.join(pageDir, "sneak.wasm")), "build/web is missing: make web");
  fs.mkdirSync(shots, { recursive: true });
  gameServer = await listen((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(pageDir, name);
    if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); return res.end(); }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  // The switch page: another origin, as the real one is, so it answers with CORS.
  switchServer = await listen((req, res) => {
    res.writeHead(200, { "Content-Type": "text/plain", "Access-Control-Allow-Origin": "*" });
    res.end(switchAnswer);
  });
  gameUrl = `http://127.0.0.1:${gameServer.address().port}/index.html`;
  switchUrl = `http://127.0.0.1:${switchServer.address().port}/switch.txt`;
  browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: chromiumArgs(),
  });
});

after(async () => {
  if (browser) await browser.close();
  gameServer?.close();
  switchServer?.close();
});

// A page of the game with its console kept; `query` holds the game's parameters.
async function openGame(query = "", context = null, viewport = phone) {
  const page = await (context || browser).newPage();
  await page.emulate({ viewport, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36" });
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
  const params = new URLSearchParams(query);
  if (!params.has("switch-page")) params.set("switch-page", switchUrl);
  await page.goto(`${gameUrl}?${params}`);
  return page;
}

const state = (page) => page.evaluate(() => window.sneakState && window.sneakState());

async function waitFor(page, what, check, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (s && check(s)) return s;
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}; console:\n${page.lines.slice(-15).join("\n")}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// Drawing-buffer pixels to the page's CSS pixels.
async function toCss(page, x, y) {
  const s = await state(page);
  const k = s.screen[0] / phone.width;
  return { x: x / k, y: y / k };
}

// The element's centre in CSS pixels, once it shows (the level shows its controls a moment after
// it starts).
async function centreOf(page, name, timeout = 60000) {
  const start = Date.now();
  let e = null;
  while (!(e = await page.evaluate((n) => window.sneakElement(n), name)) && Date.now() - start < timeout)
    await new Promise((r) => setTimeout(r, 100));
  assert.ok(e, `no shown element named ${name}`);
  return { ...(await toCss(page, e.x + e.w / 2, e.y + e.h / 2)), element: e };
}

async function tap(page, name) {
  const c = await centreOf(page, name);
  await page.touchscreen.tap(c.x, c.y);
  return c.element;
}

async function shot(page, name) {
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  const colours = Number(execFileSync("convert", [file, "-format", "%k", "info:"]).toString());
  assert.ok(colours > 16, `${name}.png is (almost) one colour: ${colours} colours`);
}

// Several fingers at once through the DevTools protocol: each step lists the fingers down.
async function touches(page, steps) {
  const cdp = await page.createCDPSession();
  let down = false;
  for (const points of steps) {
    const type = points.length === 0 ? "touchEnd" : down ? "touchMove" : "touchStart";
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    down = points.length > 0;
    await new Promise((r) => setTimeout(r, 50));
  }
  await cdp.detach();
}

const distance = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);
const turned = (a, b) => Math.abs(((b.yaw - a.yaw + 540) % 360) - 180);

// Holds the stick (left) pushed up while a second finger swipes right on the right half; the
// player must both move and turn.
async function moveAndTurn(page, stickCentre, lookStart = { x: 480, y: 180 }) {
  const before = (await state(page)).player;
  const steps = [];
  const stick = { x: stickCentre.x, y: stickCentre.y, id: 1 };
  steps.push([stick]);
  for (let i = 1; i <= 30; i++) steps.push([{ ...stick, y: stickCentre.y - Math.min(i, 10) * 6 }]);
  for (let i = 0; i <= 10; i++) steps.push([{ ...stick, y: stickCentre.y - 60 }, { x: lookStart.x + i * 8, y: lookStart.y, id: 2 }]);
  steps.push([]);
  await touches(page, steps);
  const after = (await state(page)).player;
  return { moved: distance(before, after), turned: turned(before, after) };
}

test("the splash gives way to the menu, Play and level 1 load the level, and touch drives the player", async () => {
  const page = await openGame();
  const menu = await waitFor(page, "the menu", (s) => s.scene === "LevelSelect");
  assert.equal(menu.mobile, true, "a touch screen shows the on-screen controls");
  await new Promise((r) => setTimeout(r, 1500));
  await shot(page, "menu");
  await tap(page, "PlayButton");
  await new Promise((r) => setTimeout(r, 800));
  await tap(page, "Level1Button");
  const level = await waitFor(page, "level 1", (s) => s.scene === "1" && s.player);
  assert.ok(level.player);
  // The taps woke the page's sound, and the level's recorded clips play on it.
  await new Promise((r) => setTimeout(r, 1500));
  const sound = await page.evaluate(() => {
    let running = false, playing = 0;
    for (const id in (window.AL && AL.contexts) || {}) {
      const c = AL.contexts[id];
      running = running || c.audioCtx.state === "running";
      for (const s in c.sources) if (c.sources[s].state === 0x1012 /* AL_PLAYING */) playing++;
    }
    return { running, playing };
  });
  assert.ok(sound.running, "the first tap started the page's sound");
  assert.ok(sound.playing >= 1, `sources playing in level 1: ${sound.playing}`);
  await centreOf(page, "MoveStick");
  await shot(page, "level1-swipe");
  // The level hides its controls once, a second after it starts, and shows them again: a drag
  // cut off by that is tried again.
  let moved = 0, t = 0;
  for (let attempt = 0; attempt < 4 && !(moved > 0.3 && t > 5); attempt++)
    ({ moved, turned: t } = await moveAndTurn(page, await centreOf(page, "MoveStick")));
  assert.ok(moved > 0.3, `the stick moved the player ${moved} m`);
  assert.ok(t > 5, `the swipe turned the view ${t} degrees`);

  // Turned to portrait: the drawing buffer follows the page at the device pixel ratio.
  await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: false });
  const turnedScreen = await waitFor(page, "the portrait screen", (s) => s.screen[0] < s.screen[1], 20000);
  assert.ok(Math.abs(turnedScreen.screen[0] - phone.height * phone.deviceScaleFactor) <= 2, `screen ${turnedScreen.screen}`);
  await page.close();
});

test("the joystick scheme, chosen in the settings: the left stick moves, the right stick turns", async () => {
  const page = await openGame("scene=LevelSelect");
  await waitFor(page, "the menu", (s) => s.scene === "LevelSelect");
  await tap(page, "SettingsButton");
  await tap(page, "JoystickButton");
  await waitFor(page, "the joystick scheme stored", (s) => s.controlType !== 0);
  await tap(page, "DoneButton");
  await tap(page, "PlayButton");
  await tap(page, "Level1Button");
  await waitFor(page, "level 1", (s) => s.scene === "1" && s.player);
  await centreOf(page, "LookStick");
  await shot(page, "level1-joystick");
  let moved = 0, t = 0;
  for (let attempt = 0; attempt < 4 && !(moved > 0.3 && t > 5); attempt++) {
    const look = await centreOf(page, "LookStick");
    ({ moved, turned: t } = await moveAndTurn(page, await centreOf(page, "MoveStick"), { x: look.x, y: look.y }));
  }
  assert.ok(moved > 0.3, `the left stick moved the player ${moved} m`);
  assert.ok(t > 5, `the right stick turned the view ${t} degrees`);
  await page.close();
});

// The autopilot plays with keys and the mouse, as on a desktop: a desktop browser's window.
const desktop = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

test("the autopilot wins level 1 in the page; after a reload level 2 is open (IndexedDB kept the store)", async () => {
  const context = await browser.createBrowserContext();
  const page = await openGame("scene=1&autopilot=win&play-on", context, desktop);
  const start = Date.now();
  while (!page.lines.some((l) => /^(won|caught in|timeout in) level/.test(l)) && Date.now() - start < 240000)
    await new Promise((r) => setTimeout(r, 500));
  const outcome = page.lines.find((l) => /^(won|caught in|timeout in) level/.test(l));
  assert.match(outcome || "no outcome line", /^won level 1 /);
  await new Promise((r) => setTimeout(r, 4000));
  await shot(page, "level1-won");
  // The store is written within a second of game time after the change, then synced to IndexedDB.
  await waitFor(page, "the completed level in the store", (s) => s.completedLevels >= 1);
  await new Promise((r) => setTimeout(r, 2000));
  await page.waitForFunction(() => window.sneakPrefsSynced(), { timeout: 20000 });

  await page.goto(page.url().replace(/\?.*$/, `?scene=LevelSelect&switch-page=${encodeURIComponent(switchUrl)}`));
  const menu = await waitFor(page, "the menu after the reload", (s) => s.scene === "LevelSelect");
  assert.ok(menu.completedLevels >= 1, `completed levels after the reload: ${menu.completedLevels}`);
  await tap(page, "PlayButton");
  const level2 = await centreOf(page, "Level2Button");
  assert.equal(level2.element.interactable, true, "level 2 is open");
  const level3 = await centreOf(page, "Level3Button");
  assert.equal(level3.element.interactable, false, "level 3 is still shut");
  await shot(page, "levels-after-reload");
  await context.close();
});

test("a switch page on 127.0.0.1 answering off turns the ads off, on keeps them, plain http elsewhere is refused", async () => {
  for (const [answer, off] of [["off", true], ["on", false]]) {
    switchAnswer = answer;
    // The ad manager starts on the splash, as in a player's run.
    const page = await openGame("log=info");
    await waitFor(page, `the switch page's ${answer}`, (s) => s.scene === "LevelSelect" && page.lines.some((l) => l.split(" ").pop() === answer), 30000);
    const s = await waitFor(page, "the verdict", (x) => x.adsSwitchedOff === off, 10000);
    assert.equal(s.adsSwitchedOff, off);
    await page.close();
  }
  switchAnswer = "on";

  // Plain http to another host is refused before any request is made (and the browser resolves
  // no name here: its resolver rules map every name but 127.0.0.1 to nothing).
  const page = await openGame("log=info&switch-page=" + encodeURIComponent("http://switch.invalid/switch.txt"));
  await waitFor(page, "the refusal", () => page.lines.some((l) => l.includes("is refused: only https")), 30000);
  await page.close();
});

test("after the first visit the game starts with no network", async () => {
  const page = await openGame("scene=LevelSelect");
  await waitFor(page, "the menu", (s) => s.scene === "LevelSelect");

  // The service worker has cached every file of the page once it is active.
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration("./");
    return r && r.active && r.active.state === "activated";
  }, { timeout: 120000, polling: 500 });
  await page.setOfflineMode(true);
  await page.reload();
  const offline = await waitFor(page, "the menu with no network", (s) => s.scene === "LevelSelect");
  assert.equal(offline.scene, "LevelSelect");
  await page.close();
});

test("a level asked for before the levels' data is in waits behind a loading card, then plays; later it plays offline", async () => {
  // A profile of its own: no offline copy from the tests before.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  // The levels' package is held back until the level has been asked for.
  let held = null, release = false;
  await page.setRequestInterception(true);
  const hold = (r) => {
    if (r.url().includes("sneak-levels.data") && !release) held = r;
    else r.continue();
  };
  page.on("request", hold);
  await page.goto(`${gameUrl}?scene=LevelSelect&switch-page=${encodeURIComponent(switchUrl)}`);
  await waitFor(page, "the menu", (s) => s.scene === "LevelSelect");
  const askedAt = Date.now();
  while (!held && Date.now() - askedAt < 20000) await new Promise((r) => setTimeout(r, 100));
  assert.ok(held, "the page asks for the levels' data once the game has started");
  await tap(page, "PlayButton");
  await tap(page, "Level1Button");
  await page.waitForFunction(() => getComputedStyle(document.getElementById("loading")).display !== "none", { timeout: 20000 });
  // The page goes on drawing while the level waits, and the menu stays.
  const frames = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => { n++; if (performance.now() - t0 < 1000) requestAnimationFrame(tick); else resolve(n); };
    requestAnimationFrame(tick);
  }));
  assert.ok(frames >= 5, `${frames} frames in the second the level waited`);
  assert.match(await page.$eval("#loading-text", (e) => e.textContent), /^\d+ %$/);
  assert.equal((await state(page)).scene, "LevelSelect");
  await shot(page, "loading-card");
  release = true;
  held.continue();
  await waitFor(page, "level 1 once its data is in", (s) => s.scene === "1" && s.player);
  assert.equal(await page.$eval("#loading", (e) => getComputedStyle(e).display), "none");

  // The offline copy holds the levels' data too: with no network level 1 starts.
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration("./");
    return r && r.active && r.active.state === "activated";
  }, { timeout: 120000, polling: 500 });
  page.off("request", hold);
  await page.setRequestInterception(false);
  await page.setOfflineMode(true);
  await page.goto(`${gameUrl}?scene=1&switch-page=${encodeURIComponent(switchUrl)}`);
  const offline = await waitFor(page, "level 1 with no network", (s) => s.scene === "1" && s.player);
  assert.ok(offline.player);
  await context.close();
});

test("the page's splash, drawn before the game starts, is the picture of the game's first frame", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  // The game's wasm is held back: what shows meanwhile is the page's own splash.
  let held = null, release = false;
  await page.setRequestInterception(true);
  const hold = (r) => {
    if (r.url().endsWith("sneak.wasm") && !release) held = r;
    else r.continue();
  };
  page.on("request", hold);
  await page.goto(`${gameUrl}?switch-page=${encodeURIComponent(switchUrl)}`);
  while (!held) await new Promise((r) => setTimeout(r, 50));
  const pageSplash = path.join(shots, "splash-page.png"), gameSplash = path.join(shots, "splash-game.png");
  await page.screenshot({ path: pageSplash });
  release = true;
  held.continue();
  await page.waitForFunction(() => window.sneakFirstFrameAt && !document.getElementById("splash"), { timeout: 60000 });
  assert.equal((await state(page)).scene, "Splash");
  await page.screenshot({ path: gameSplash });
  page.off("request", hold);
  // Pixels that differ by more than a fifth of the range: the type's edges (the page's font
  // engine against the game's) and the ad banner the game adds, nothing of the picture itself.
  let differing;
  try {
    differing = Number(execFileSync("compare", ["-metric", "AE", "-fuzz", "20%", pageSplash, gameSplash, "null:"], { stdio: ["ignore", "ignore", "pipe"] }).toString());
  } catch (e) {
    differing = Number(String(e.stderr).trim().split(" ")[0]); // compare exits 1 when the pictures differ at all
  }
  const total = phone.width * phone.height * phone.deviceScaleFactor ** 2;
  assert.ok(differing / total < 0.02, `${(100 * differing / total).toFixed(2)} % of the pixels differ`);
  await context.close();
});
