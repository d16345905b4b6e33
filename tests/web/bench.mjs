// Figures of the browser build (make bench-web): download size as served, time to the first frame
// and to the menu, and frames per second of level 1 and level 10 on the phone screen, in Debian's
// chromium with its software WebGL. Prints one line per figure.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { chromiumArgs, chromiumPath } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(here, "../../build/web");
const phone = { width: 915, height: 412, deviceScaleFactor: Number(process.env.WEB_BENCH_SCALE || 2.625), isMobile: true, hasTouch: true, isLandscape: true };
const seconds = Number(process.env.WEB_BENCH_SECONDS || 10);

// The files of the page, raw and as web/serve.py sends them to a browser that takes brotli (the
// licences, which only the credits link, and the CJK font, fetched only for Chinese or Japanese,
// apart).
let raw = 0, served = 0, cjkRaw = 0, cjkServed = 0;
for (const f of fs.readdirSync(dir, { recursive: true })) {
  const p = path.join(dir, f);
  if (fs.statSync(p).isDirectory() || /\.(br|gz)$/.test(f) || f.startsWith("licences")) continue;
  const bytes = fs.statSync(p).size;
  const sent = fs.existsSync(p + ".br") ? fs.statSync(p + ".br").size : zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length;
  if (f.startsWith("fonts")) { cjkRaw += bytes; cjkServed += sent; continue; }
  raw += bytes;
  served += sent;
}
const mib = (n) => (n / 1048576).toFixed(2);
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`web files of the page (all levels): ${mib(raw)} MiB raw, ${mib(served)} MiB as served (brotli, gzip -9 for small files)`);
console.log(`web CJK font, fetched only for Chinese or Japanese: ${mib(cjkRaw)} MiB raw, ${mib(cjkServed)} MiB as served`);

// The page comes from web/serve.py, as `make serve-web` serves it: precompressed where it can.
const serve = spawn("python3", [path.resolve(here, "../../web/serve.py"), "--dir", dir, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
const port = await new Promise((resolve, reject) => {
  serve.stdout.on("data", (d) => { const m = /127\.0\.0\.1:(\d+)/.exec(String(d)); if (m) resolve(Number(m[1])); });
  serve.on("exit", () => reject(new Error("web/serve.py did not start")));
});
const server = { close: () => serve.kill() };
const base = `http://127.0.0.1:${port}/index.html?switch-page=${encodeURIComponent("http://127.0.0.1:9/none")}`;
const browser = await puppeteer.launch({
  executablePath: chromiumPath(), headless: true,
  args: chromiumArgs(),
});

async function open(query) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  await page.goto(base + query);
  return page;
}
const state = (page) => page.evaluate(() => window.sneakState && window.sneakState());

// A first visit (a browser profile of its own, no offline copy yet), three times: the page's
// first paint (the splash's picture, web/splash_html.py), the game's first frame, its first frame
// of the menu, and what the page fetched for the menu (all but the levels' package) and until the
// levels' data is in (what level 1 needs), each as the network counted it (headers and
// compressed bodies).
const runs = Number(process.env.WEB_BENCH_RUNS || 3);
const figures = [];
for (let run = 0; run < runs; run++) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  // The levels' package comes in the background from the game's first frame on; the menu reads
  // nothing of it, so the bytes to the menu are all the others.
  let fetched = 0, levelsBytes = 0;
  const urls = new Map();
  cdp.on("Network.requestWillBeSent", (e) => urls.set(e.requestId, e.request.url));
  cdp.on("Network.loadingFinished", (e) => {
    fetched += e.encodedDataLength;
    if ((urls.get(e.requestId) || "").includes("sneak-levels.data")) levelsBytes += e.encodedDataLength;
  });
  await page.goto(base);
  await page.waitForFunction(() => window.sneakSceneShownAt && window.sneakSceneShownAt.LevelSelect, { timeout: 120000, polling: 10 });
  const toMenu = fetched - levelsBytes;
  await page.waitForFunction(() => window.sneakLevelsReadyAt, { timeout: 120000, polling: 50 });
  const toLevels = fetched;
  const t = await page.evaluate(() => ({
    paint: (performance.getEntriesByName("first-contentful-paint")[0] || {}).startTime,
    game: window.sneakFirstFrameAt, menu: window.sneakSceneShownAt.LevelSelect, levels: window.sneakLevelsReadyAt,
  }));
  figures.push({ ...t, toMenu, toLevels });
  console.log(`web run ${run + 1}: splash painted ${t.paint.toFixed(0)} ms, game's first frame ${t.game.toFixed(0)} ms, first menu frame ${t.menu.toFixed(0)} ms, levels' data in ${t.levels.toFixed(0)} ms; fetched ${mb(toMenu)} MB for the menu, ${mb(toLevels)} MB with the levels' data`);
  await context.close();
}
const median = (key) => figures.map((f) => f[key]).sort((a, b) => a - b)[Math.floor(figures.length / 2)];
console.log(`web first splash frame (the page's paint of it): ${median("paint").toFixed(0)} ms from page load (median of ${runs})`);
console.log(`web the game's own first frame: ${median("game").toFixed(0)} ms`);
console.log(`web first menu frame: ${median("menu").toFixed(0)} ms from page load (the splash shows 2.5 s first)`);
console.log(`web download for a Latin-language player for the menu (all but the levels' package): ${mb(median("toMenu"))} MB as fetched`);
console.log(`web download for a Latin-language player to play level 1 (the menu's and the levels' data): ${mb(median("toLevels"))} MB as fetched`);

for (const level of ["1", "10"]) {
  const page = await open(`&scene=${level}`);
  await page.waitForFunction(() => window.sneakState && window.sneakState() && window.sneakState().player, { timeout: 120000 });
  await new Promise((r) => setTimeout(r, 3000));
  const fps = await page.evaluate((s) => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => { n++; if (performance.now() - t0 < s * 1000) requestAnimationFrame(tick); else resolve(n / ((performance.now() - t0) / 1000)); };
    requestAnimationFrame(tick);
  }), seconds);
  console.log(`web level ${level}: ${fps.toFixed(1)} fps at ${phone.width}x${phone.height} CSS px x ${phone.deviceScaleFactor} (software WebGL)`);
  await page.close();
}
await browser.close();
server.close();
