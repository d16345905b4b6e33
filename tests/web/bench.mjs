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

// What a player of a Latin or Cyrillic language downloads: the files the service worker caches
// (not the CJK font, not the precompressed copies, not the licences), each as web/serve.py sends
// it to a browser that takes brotli.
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
console.log(`web download for a Latin-language player: ${mib(raw)} MiB raw, ${mib(served)} MiB as served (brotli, gzip -9 for small files)`);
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

{
  const page = await open("");
  const t0 = Date.now();
  while (!((await state(page)) || {}).scene?.startsWith("LevelSelect") && Date.now() - t0 < 120000)
    await new Promise((r) => setTimeout(r, 20));
  const menuAt = await page.evaluate(() => performance.now());
  const first = await page.evaluate(() => window.sneakFirstFrameAt);
  console.log(`web first frame (splash): ${first.toFixed(0)} ms from page load`);
  console.log(`web first menu frame: ${menuAt.toFixed(0)} ms from page load (the splash shows its time first)`);
  await page.close();
}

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
