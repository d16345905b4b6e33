// How the browser tests and the bench start Debian's chromium: found on PATH (or CHROMIUM), headless
// on its software WebGL, with nothing reaching the network but 127.0.0.1. Its sandbox stays on,
// except for root, where chromium refuses to start with it.
import { execFileSync } from "node:child_process";

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this name
    }
  }
  return "/usr/bin/chromium";
}

export function chromiumArgs(extra = []) {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--disable-domain-reliability",
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", ...extra];
  if (process.getuid?.() === 0) args.unshift("--no-sandbox");
  return args;
}
