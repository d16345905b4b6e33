// The page around the game: the command line from the page's parameters, the game's data in its
// two packages (the menu's first, the levels' once the game has started), the preference folder on
// IndexedDB, the first tap's full screen and sound, the safe area, one history entry per screen
// (the back gesture goes back in the game), the CJK font fetched when it is wanted, and the
// offline cache.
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
  const card = document.getElementById("loading");
  const cardText = document.getElementById("loading-text");
  const cardBar = document.getElementById("loading-bar");
  const query = new URLSearchParams(window.location.search);

  // The splash's picture, drawn by the page from its first paint (web/splash_html.py) until the
  // game's first frame, the same picture, takes its place; hidden at once when the game starts
  // elsewhere. Its scale is the game canvas's (engine/ui/Canvas.cpp): the reference size kept
  // between so many points per unit. The game counts the time it has shown as the splash's own.
  const splash = document.getElementById("splash");
  function scaleSplash() {
    const [rw, rh, match, least, most] = splash.dataset.scale.split(" ").map(Number);
    const w = window.innerWidth, h = window.innerHeight;
    const fit = Math.pow(2, Math.log2(w / rw) * (1 - match) + Math.log2(h / rh) * match);
    splash.style.setProperty("--s", String(Math.min(Math.max(fit, least), Math.max(most, least))));
  }
  let splashShownAt = 0;
  if (splash && !query.get("scene")) {
    scaleSplash();
    window.addEventListener("resize", scaleSplash);
    splashShownAt = performance.now();
  } else if (splash) {
    splash.remove();
  }

  // The game's data (web/pack_data.py): a header's length (uint32, little-endian), the header as
  // JSON ({"files": [[path, offset, size], ...]}) and the files' bytes. `onProgress` hears the
  // bytes in so far and the whole (0 where the server does not say it, as with a compressed answer).
  function fetchPackage(name, onProgress) {
    return fetch(name).then((r) => {
      if (!r.ok) throw new Error(name + ": HTTP " + r.status);
      const whole = r.headers.get("Content-Encoding") ? 0 : Number(r.headers.get("Content-Length")) || 0;
      if (!onProgress || !r.body) return r.arrayBuffer();
      const reader = r.body.getReader();
      const parts = [];
      let got = 0;
      const pump = () => reader.read().then(({done, value}) => {
        if (done) {
          const all = new Uint8Array(got);
          let at = 0;
          for (const p of parts) { all.set(p, at); at += p.length; }
          return all.buffer;
        }
        parts.push(value);
        got += value.length;
        onProgress(got, whole);
        return pump();
      });
      return pump();
    }).then((buffer) => {
      const view = new DataView(buffer);
      const headerLength = view.getUint32(0, true);
      const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerLength)));
      return {header: header, body: new Uint8Array(buffer, 4 + headerLength)};
    });
  }
  // Puts a package's files into the game's file system; the files share the package's memory.
  function mountPackage(pack) {
    for (const [file, offset, size] of pack.header.files) {
      FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
      FS.writeFile(file, pack.body.subarray(offset, offset + size), {canOwn: true});
    }
  }
  // Fetched at once, beside the wasm: the splash and the menu need it.
  const menuPackage = fetchPackage("sneak-menu.data");
  let menuScenes = [];
  // The levels' package: fetched once the game's first frame is on the screen, so it never holds
  // the splash or the menu back (first, when the page starts in a level), then mounted; a failed
  // fetch is tried again when a level asks for it.
  const levels = {mounted: false, fetching: false, failed: false, retryAt: 0, got: 0, whole: 0};
  // The raw size of the levels' package (in the menu's header), for the card's progress when the
  // answer is compressed and so says no size of its own.
  let levelsBytesHint = 0;
  function fetchLevels() {
    if (levels.mounted || levels.fetching) return levels.promise;
    levels.fetching = true;
    levels.promise = fetchPackage("sneak-levels.data", (got, whole) => { levels.got = got; levels.whole = whole; })
      .then((pack) => {
        mountPackage(pack);
        levels.mounted = true;
        window.sneakLevelsReadyAt = performance.now();
        levels.fetching = false;
        hideCard();
        registerOfflineCopy();
      }, (e) => {
        levels.fetching = false;
        levels.failed = true;
        levels.got = 0;
        levels.retryAt = performance.now() + 2000;
        console.warn("the levels' data could not be fetched:", e);
      });
    return levels.promise;
  }
  // The loading card over the game while a level waits for its data (a bar and its share); the
  // game goes on drawing.
  let cardShown = false;
  function showCard() {
    cardShown = true;
    card.style.display = "flex";
    if (!levels.fetching && performance.now() >= levels.retryAt) fetchLevels();
    const whole = levels.whole || levelsBytesHint;
    const share = whole > 0 ? Math.min(1, levels.got / whole) : 0;
    // No words, so every language reads it: the share that has come, or the sign of trying again.
    cardText.textContent = levels.fetching ? Math.round(share * 100) + " %" : "\u21bb";
    cardBar.style.width = (share * 100).toFixed(1) + "%";
  }
  function hideCard() {
    if (!cardShown) return;
    cardShown = false;
    card.style.display = "none";
  }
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
      // The game starts once the menu's package is in, and the levels' too when it starts in a level.
      addRunDependency("menu-data");
      menuPackage.then((pack) => {
        mountPackage(pack);
        menuScenes = pack.header.menuScenes || [];
        levelsBytesHint = pack.header.levelsBytes || 0;
        const start = query.get("scene");
        if (start && !menuScenes.includes(start)) {
          addRunDependency("levels-data");
          fetchLevels().then(() => removeRunDependency("levels-data"));
        }
        removeRunDependency("menu-data");
      }, (e) => {
        console.error("the game's data could not be fetched:", e);
        if (splash) splash.remove();
        status.textContent = "The game could not be loaded: check the connection and reload.";
        status.style.display = "block";
      });
      FS.mkdir(prefsFolder);
      FS.mount(IDBFS, {}, prefsFolder);
      addRunDependency("prefs");
      FS.syncfs(true, (err) => {
        if (err) console.error("stored preferences could not be read from IndexedDB:", err);
        removeRunDependency("prefs");
      });
    }],
    sneakSyncPrefs: syncPrefs,
    sneakSplashShownAt: splashShownAt,
    // The first frame of each scene the game shows, by the page's clock (the benchmark's figures).
    sneakSceneShown: (name) => {
      window.sneakSceneShownAt = window.sneakSceneShownAt || {};
      if (!(name in window.sneakSceneShownAt)) window.sneakSceneShownAt[name] = performance.now();
    },
    // Asked by the game each frame a scene load waits (engine/platform/WebRunner.cpp).
    sneakSceneReady: (name) => {
      if (levels.mounted || menuScenes.includes(name)) return true;
      showCard();
      return false;
    },
    sneakInsets: [0, 0, 0, 0],
    onRuntimeInitialized: readInsets,
    sneakFirstFrame: () => {
      status.style.display = "none";
      if (splash) { splash.remove(); window.removeEventListener("resize", scaleSplash); }
      fetchLevels();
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

  // The offline copy: the service worker caches every file of the page when it installs. It is
  // registered once the levels' data is in, so its fetches never compete with the start (the
  // browser's own cache answers them; web/serve.py answers a repeated request with 304).
  let registered = false;
  function registerOfflineCopy() {
    if (registered || !("serviceWorker" in navigator) || window.location.protocol === "file:") return;
    registered = true;
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline copy:", e));
  }
})();
