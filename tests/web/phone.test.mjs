// The page on the screens a phone player holds: every screen on a portrait and a landscape phone,
// a tablet and a desktop window (screenshots in build/web-test/shapes), the back gesture and the
// pause button, a level reached by touch in portrait, the fair test player winning by touch alone
// on the phone screen, the CJK font fetched only when it is wanted, and web/serve.py's
// precompressed files. Every page and fetch stays on 127.0.0.1.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { chromiumArgs, chromiumPath } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(here, "../../build/web");
const shots = path.resolve(here, "../../build/web-test/shapes");
const shapes = {
  "portrait-phone": { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: false },
  "landscape-phone": { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true },
  "tablet": { width: 1280, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
  "desktop": { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
};
const noSwitch = encodeURIComponent("http://127.0.0.1:9/none");

let browser, serve, base;

before(async () => {
  assert.ok(fs.existsSync(path.join(pageDir, "sneak.wasm")), "build/web is missing: make web");
  fs.mkdirSync(shots, { recursive: true });
  serve = spawn("python3", [path.resolve(here, "../../web/serve.py"), "--dir", pageDir, "--port", "0"],
                { stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise((resolve, reject) => {
    serve.stdout.on("data", (d) => { const m = /127\.0\.0\.1:(\d+)/.exec(String(d)); if (m) resolve(Number(m[1])); });
    serve.on("exit", () => reject(new Error("web/serve.py did not start")));
  });
  base = `http://127.0.0.1:${port}/`;
  browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArgs() });
});

after(async () => {
  if (browser) await browser.close();
  serve?.kill();
});

async function open(query, viewport, context = null) {
  const page = await (context || browser).newPage();
  await page.emulate({ viewport, userAgent: viewport.isMobile ? "Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile" : "Mozilla/5.0 (X11; Linux x86_64)" });
  page.lines = [];
  page.requests = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("page error: " + e.message));
  page.on("request", (r) => page.requests.push(r.url()));
  await page.goto(`${base}index.html?switch-page=${noSwitch}&${query}`);
  page.viewport = viewport;
  return page;
}

const state = (page) => page.evaluate(() => window.sneakState && window.sneakState());
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, what, check, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (s && check(s)) return s;
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}; console:\n${page.lines.slice(-15).join("\n")}`);
    await pause(200);
  }
}

const element = (page, name) => page.evaluate((n) => window.sneakElement(n), name);

async function waitForElement(page, name, timeout = 30000) {
  const start = Date.now();
  let e = null;
  while (!(e = await element(page, name)) && Date.now() - start < timeout) await pause(100);
  assert.ok(e, `no shown element named ${name}`);
  return e;
}

// Taps an element by a real touch at its middle (drawing-buffer pixels to CSS pixels).
async function tap(page, name) {
  const e = await waitForElement(page, name);
  const k = page.viewport.deviceScaleFactor;
  const x = (e.x + e.w / 2) / k, y = (e.y + e.h / 2) / k;
  if (page.viewport.hasTouch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await pause(400);
  return e;
}

async function shot(page, shape, screen) {
  const file = path.join(shots, `${shape}-${screen}.png`);
  await page.screenshot({ path: file });
  const colours = Number(execFileSync("convert", [file, "-format", "%k", "info:"]).toString());
  assert.ok(colours > 16, `${file} is (almost) one colour: ${colours} colours`);
}

test("every screen of the menu and of level 1 shows on the four screens (screenshots)", async () => {
  for (const [name, viewport] of Object.entries(shapes)) {
    const page = await open("scene=LevelSelect", viewport);
    await waitFor(page, "the menu", (s) => s.scene === "LevelSelect");
    await pause(1500);
    await shot(page, name, "menu");
    await tap(page, "SettingsButton");
    await shot(page, name, "settings");
    await tap(page, "CreditsButton");
    await shot(page, name, "credits");
    await tap(page, "CreditsBackButton");
    await tap(page, "DoneButton");
    await pause(600);
    // Closing the settings may bring an interstitial's stand-in card (it closes by itself here).
    await shot(page, name, "after-settings");
    await tap(page, "PlayButton");
    await shot(page, name, "levels");
    await tap(page, "Level1Button");
    await waitFor(page, "level 1", (s) => s.scene === "1" && s.player);
    await pause(2500);
    if (viewport.height > viewport.width) {
      await shot(page, name, "turn-the-phone");
      await tap(page, "PlayUprightButton");
    }
    // A second into the level its touch set goes for a second (the level's refresh of the
    // controls): the picture waits until it is back.
    if (viewport.hasTouch) {
      const start = Date.now();
      while ((await element(page, "MoveStick")) && Date.now() - start < 8000) await pause(100);
      await waitForElement(page, "MoveStick");
    }
    await shot(page, name, "level");
    // A desktop holds the mouse for looking while in play: Tab opens the tasks there.
    if (viewport.hasTouch) await tap(page, "TasksButton");
    else {
      // Keys go to the game's canvas.
      await page.focus("#canvas");
      await page.keyboard.press("Tab");
      await pause(400);
    }
    await shot(page, name, "tasks");
    await tap(page, "CloseTasksButton");
    if (viewport.hasTouch) await tap(page, "PauseButton");
    else {
      await page.focus("#canvas");
      await page.keyboard.press("Escape");
      await pause(400);
    }
    await shot(page, name, "pause");
    await page.close();
  }
});

test("the back gesture goes back one menu screen and opens the pause panel in a level; the pause button opens it too", async () => {
  const phone = shapes["landscape-phone"];
  const page = await open("scene=LevelSelect", phone);
  await waitFor(page, "the menu", (s) => s.scene === "LevelSelect");
  await tap(page, "SettingsButton");
  await tap(page, "CreditsButton");
  await pause(600); // the page follows the game's depth four times a second
  await page.goBack();
  await pause(600);
  assert.ok(await element(page, "DoneButton"), "back from the credits shows the settings");
  assert.equal(await element(page, "CreditsBackButton"), null);
  await page.goBack();
  await pause(600);
  assert.ok(await element(page, "PlayButton"), "back from the settings shows the main menu");
  assert.equal(await element(page, "DoneButton"), null);
  assert.ok(page.url().startsWith(base), "the page is still the game's");

  await tap(page, "PlayButton");
  await tap(page, "Level1Button");
  await waitFor(page, "level 1", (s) => s.scene === "1" && s.player);
  await waitForElement(page, "PauseButton");
  await pause(800);
  await page.goBack();
  const paused = await waitFor(page, "the pause panel from the back gesture", (s) => s.timeScale === 0, 5000);
  assert.equal(paused.scene, "1");
  assert.ok(await element(page, "ResumeButton"));
  await pause(600);
  await page.goBack();
  await waitFor(page, "play again after a second back", (s) => s.timeScale === 1, 5000);
  assert.equal(await element(page, "ResumeButton"), null);

  await tap(page, "PauseButton");
  await waitFor(page, "the pause panel from its button", (s) => s.timeScale === 0, 5000);
  await tap(page, "ResumeButton");
  await waitFor(page, "play after Resume", (s) => s.timeScale === 1, 5000);
  assert.equal((await state(page)).scene, "1");
  await page.close();
});

test("held upright, a phone reaches level 1 through the menus by touch and plays it upright", async () => {
  // A fresh store: a player who has not yet chosen to play upright.
  const context = await browser.createBrowserContext();
  const page = await open("", shapes["portrait-phone"], context);
  await waitFor(page, "the menu", (s) => s.scene === "LevelSelect", 90000);
  await tap(page, "PlayButton");
  await tap(page, "Level1Button");
  await waitFor(page, "level 1", (s) => s.scene === "1" && s.player);
  await waitForElement(page, "PlayUprightButton");
  assert.equal((await state(page)).timeScale, 0, "the level waits while it asks to turn the phone");
  await tap(page, "PlayUprightButton");
  await waitFor(page, "play upright", (s) => s.timeScale === 1, 5000);
  assert.ok(await element(page, "MoveStick"), "the controls show upright");
  await context.close();
});

test("on the phone screen the fair test player wins level 1 by touch alone", async () => {
  const page = await open("scene=1&autopilot=fair&play-on", shapes["landscape-phone"]);
  const start = Date.now();
  const outcome = () => page.lines.find((l) => /^(won|caught in|timeout in) level/.test(l));
  while (!outcome() && Date.now() - start < 300000) await pause(500);
  assert.match(outcome() || "no outcome line", /^won level 1 /, page.lines.slice(-10).join("\n"));
  await shot(page, "landscape-phone", "won-by-touch");
  await page.close();
});

test("the CJK font is fetched only once Chinese is chosen", async () => {
  const context = await browser.createBrowserContext();
  const page = await open("scene=LevelSelect&log=info", shapes["landscape-phone"], context);
  await waitFor(page, "the menu", (s) => s.scene === "LevelSelect");
  await pause(1500);
  assert.ok(!page.requests.some((u) => u.includes("/fonts/")), "an English player fetches no CJK font");
  await tap(page, "SettingsButton");
  await tap(page, "ChineseButton");
  await waitFor(page, "Chinese stored", (s) => s.language === 5);
  const start = Date.now();
  while (!page.lines.some((l) => l.includes("arrived")) && Date.now() - start < 30000) await pause(200);
  assert.ok(page.requests.some((u) => u.includes("/fonts/DroidSansFallbackFull.ttf")), "the font was fetched");
  assert.ok(page.lines.some((l) => l.includes("arrived")), `the game took the font:\n${page.lines.slice(-10).join("\n")}`);
  await shot(page, "landscape-phone", "settings-chinese");
  await context.close();
});

function get(url, encoding, extra = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { ...(encoding ? { "Accept-Encoding": encoding } : {}), ...extra } }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

test("web/serve.py sends the precompressed copies with their Content-Encoding, and the plain file otherwise", async () => {
  const wasm = fs.readFileSync(path.join(pageDir, "sneak.wasm"));
  const cases = [
    { accept: "gzip, deflate, br", encoding: "br", decode: zlib.brotliDecompressSync },
    { accept: "gzip", encoding: "gzip", decode: zlib.gunzipSync },
    { accept: "br;q=0, gzip;q=0.5", encoding: "gzip", decode: zlib.gunzipSync },
    { accept: "", encoding: undefined, decode: (b) => b },
  ];
  for (const c of cases) {
    const r = await get(`${base}sneak.wasm`, c.accept);
    assert.equal(r.headers["content-encoding"], c.encoding, c.accept);
    assert.equal(r.headers["content-type"], "application/wasm", c.accept);
    assert.match(r.headers["vary"] || "", /Accept-Encoding/);
    assert.ok(c.decode(r.body).equals(wasm), `the body for "${c.accept}" is the wasm`);
    if (c.encoding) assert.ok(r.body.length < wasm.length / 2, `${c.encoding} makes the wasm smaller`);
  }
  // A copy asked for again since it was sent is answered 304 with no body (the service worker's
  // install after the page's own fetches); one changed since is sent whole.
  const first = await get(`${base}sneak-levels.data`, "br");
  assert.ok(first.headers["last-modified"], "a precompressed copy says when it was made");
  const again = await get(`${base}sneak-levels.data`, "br", { "If-Modified-Since": first.headers["last-modified"] });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const stale = await get(`${base}sneak-levels.data`, "br", { "If-Modified-Since": "Thu, 01 Jan 2015 00:00:00 GMT" });
  assert.equal(stale.status, 200);
  assert.equal(stale.body.length, first.body.length);
});
