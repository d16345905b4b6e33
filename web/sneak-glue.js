// The page around the game: the command line from the page's parameters, the preference folder
// on IndexedDB, the first tap's full screen and sound, the safe area, one history entry per
// screen (the back gesture goes back in the game), the CJK font fetched when it is wanted, and
// the offline cache.
"use strict";

(function () {
  // Page parameters the game takes, each the option of the same name ("?scene=1&autopilot=win").
  // Others (files, headless runs, screenshots) mean nothing in a page and are ignored.
  const withValue = ["scene", "autopilot", "log", "switch-page"];
  const flags = ["debug-draw", "play-on"];
  function argumentsFromQuery(search) {
    const args = [];
    const query = new URLSearchParams(search);
    for (const [name, value] of query) {
      if (withValue.includes(name)) args.push("--" + name, value);
      else if (flags.includes(name) && value !== "0" && value !== "false") args.push("--" + name);
    }
    return args;
  }

  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  const prefsFolder = "/prefs";
  // A long press is the game's, not the browser's menu.
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // One IndexedDB sync at a time; a write that comes in meanwhile is synced right after, so the
  // last finished write always gets there. Each sync is one IndexedDB transaction: a page killed
  // during it keeps the store as the previous sync left it.
  let syncing = false, again = false;
  function syncPrefs() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error("preferences could not be stored in IndexedDB:", err);
      if (again) { again = false; syncPrefs(); }
      else if (Module.sneakSyncIdle) Module.sneakSyncIdle();
    });
  }

  // The first tap may ask for what browsers give only to a user's gesture. The phone may be held
  // either way: the menus fit both, and a level asks to turn it (or to be played upright).
  function firstGesture() {
    const el = document.documentElement;
    const wantsFull = !document.fullscreenElement && el.requestFullscreen && !window.matchMedia("(display-mode: fullscreen)").matches;
    if (wantsFull) el.requestFullscreen({navigationUI: "hide"}).catch(() => {});
    // Web Audio starts suspended until a gesture: wake every context the game made.
    if (window.AL && AL.contexts) {
      for (const id in AL.contexts) {
        const c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state === "suspended") c.audioCtx.resume();
      }
    }
    if (Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "suspended")
      Module.SDL2.audioContext.resume();
  }
  for (const type of ["touchend", "mouseup", "keydown"])
    window.addEventListener(type, function once() {
      window.removeEventListener(type, once, true);
      firstGesture();
    }, true);

  // A page going to the background may be killed without notice: write the preferences now.
  function flush() { if (Module.calledRun && Module._sneak_web_flush) Module._sneak_web_flush(); }
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") flush(); });
  window.addEventListener("pagehide", flush);

  // The safe area's insets in CSS px (notches, rounded corners, system bars), which the game
  // reads as it lays its screens out. A hidden probe carries them as its padding.
  const probe = document.createElement("div");
  probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;padding:env(safe-area-inset-top) " +
    "env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
  document.body.appendChild(probe);
  function readInsets() {
    const c = getComputedStyle(probe);
    Module.sneakInsets = [c.paddingLeft, c.paddingTop, c.paddingRight, c.paddingBottom].map((v) => parseFloat(v) || 0);
  }
  window.addEventListener("resize", readInsets);
  window.addEventListener("orientationchange", readInsets);

  // One history entry per screen the game is deep (the menu's screens, a level over the menu), so
  // the browser's back and Android's back gesture go back in the game: a screen of the menu, or
  // the pause panel in a level. On the main menu back leaves the page as usual.
  let entries = 0, ownSteps = 0;
  window.addEventListener("popstate", () => {
    if (ownSteps > 0) { ownSteps--; return; }
    if (entries > 0) entries--;
    if (Module.calledRun) Module._sneak_web_back();
  });
  function followDepth() {
    if (!Module.calledRun) return;
    const depth = Module._sneak_web_depth();
    while (entries < depth) history.pushState({sneak: ++entries}, "");
    // The game went back by its own buttons: drop the entries it left, without a back of its own.
    while (entries > depth) { entries--; ownSteps++; history.back(); }
  }

  // Chinese and Japanese need a font of 4 MB that the other languages never use: it is a file of
  // its own, fetched when one of the two is chosen (the service worker keeps it), and put where
  // the game looks for it.
  const cjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
  let cjkAsked = false;
  function fetchCjkWhenWanted() {
    if (cjkAsked || !Module.calledRun) return;
    const s = JSON.parse(UTF8ToString(Module._sneak_web_state()));
    if (s.language !== 5 && s.language !== 6) return;
    cjkAsked = true;
    fetch("fonts/DroidSansFallbackFull.ttf").then((r) => {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.arrayBuffer();
    }).then((bytes) => {
      FS.mkdirTree(cjkFont.slice(0, cjkFont.lastIndexOf("/")));
      FS.writeFile(cjkFont, new Uint8Array(bytes));
    }).catch((e) => { cjkAsked = false; console.warn("the CJK font could not be fetched:", e); });
  }
  setInterval(() => { followDepth(); fetchCjkWhenWanted(); }, 250);

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromQuery(window.location.search),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { status.textContent = text; status.style.display = text ? "block" : "none"; },
    preRun: [() => {
      FS.mkdir(prefsFolder);
      FS.mount(IDBFS, {}, prefsFolder);
      addRunDependency("prefs");
      FS.syncfs(true, (err) => {
        if (err) console.error("stored preferences could not be read from IndexedDB:", err);
        removeRunDependency("prefs");
      });
    }],
    sneakSyncPrefs: syncPrefs,
    sneakInsets: [0, 0, 0, 0],
    onRuntimeInitialized: readInsets,
    sneakFirstFrame: () => {
      status.style.display = "none";
      window.sneakFirstFrameAt = performance.now();
      console.log("first frame at " + window.sneakFirstFrameAt.toFixed(0) + " ms");
    },
    sneakEnded: () => console.log("the game ended"),
  };

  // Tests and curious players: the game's scene, the player's pose, the stored progress.
  window.sneakState = () => (Module.calledRun ? JSON.parse(UTF8ToString(Module._sneak_web_state())) : null);
  window.sneakElement = (name) => {
    if (!Module.calledRun) return null;
    const p = allocateUTF8(name);
    const text = UTF8ToString(Module._sneak_web_element(p));
    _free(p);
    return JSON.parse(text);
  };
  window.sneakPrefsSynced = () => !syncing && !again;

  if ("serviceWorker" in navigator && window.location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline copy:", e));
})();
