// The page around the game: the command line from the page's parameters, the preference folder
// on IndexedDB, the first tap's full screen, landscape and sound, and the offline cache.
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

  // The first tap may ask for what browsers give only to a user's gesture.
  function firstGesture() {
    const el = document.documentElement;
    const wantsFull = !document.fullscreenElement && el.requestFullscreen && !window.matchMedia("(display-mode: fullscreen)").matches;
    const afterFull = () => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
    };
    if (wantsFull) el.requestFullscreen({navigationUI: "hide"}).then(afterFull, () => {});
    else afterFull();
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
