// Figures of the browser build (make bench-web): download size, time to the first frame and to
// the menu, and frames per second of level 1 and level 10 on the phone screen, in Debian's
// chromium with its software WebGL. Prints one line per figure.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { chromiumArgs, chromiumPath } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(here, "../../build/web");
const phone = { width: 915, height: 412, deviceScaleFactor: Number(process.env.WEB_BENCH_SCALE || 2.625), isMobile: true, hasTouch: true, isLandscape: true };
const seconds = Number(process.env.WEB_BENCH_SECONDS || 10);

let raw = 0, gz = 0;
for (const f of fs.readdirSync(dir, { recursive: true })) {
  const p = path.join(dir, f);
  if (fs.statSync(p).isDirectory()) continue;
  const bytes = fs.readFileSync(p);
  raw += bytes.length;
  gz += zlib.gzipSync(bytes, { level: 9 }).length;
}
console.log(`web download: ${(raw / 1048576).toFixed(2)} MiB, ${(gz / 1048576).toFixed(2)} MiB gzip -9`);

const server = http.createServer((q, r) => {
  const f = path.join(dir, new URL(q.url, "http://x").pathname);
  if (!f.startsWith(dir) || !fs.existsSync(f) || fs.statSync(f).isDirectory()) { r.writeHead(404); return r.end(); }
  const type = { ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html" }[path.extname(f)] || "application/octet-stream";
  r.writeHead(200, { "Content-Type": type });
  fs.createReadStream(f).pipe(r);
}).listen(0, "127.0.0.1");
await new Promise((r) => server.on("listening", r));
const base = `http://127.0.0.1:${server.address().port}/index.html?switch-page=${encodeURIComponent("http://127.0.0.1:9/none")}`;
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
