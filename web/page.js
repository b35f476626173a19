// The page around the game: its address's parameters as the game's options,
// the canvas scaled and kept in focus, the messages a player needs, and what
// the tests read.
//
//   ?lang=en          the title and the help in English (ja: Japanese)
// For tests and for watching a recorded play-through:
//   ?replay=FILE      play this input script (an address beside the page)
//   &trace=1          keep each pass's trace line in nupureo.trace (&draws=1:
//                     with its drawing calls), the same JSON as --trace
//   &shots=3,120      keep the canvas's pixels as the game shows those passes
//                     in nupureo.shots
//   &unpaced=1        run the replay as fast as the browser allows
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const pause = document.getElementById("pause");
  const message = document.getElementById("message");
  const footer = document.querySelector("footer");

  // What tests and curious players can read.
  const state = {
    trace: [],
    shots: {},
    errors: [],
    exitCode: null,
    firstFrameMs: null,  // since the navigation began
    running: false,
  };
  window.nupureo = state;

  function fail(text) {
    state.errors.push(text);
    message.textContent = text;
    message.hidden = false;
    pause.hidden = true;
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("This browser cannot run WebAssembly, which the game needs. " +
         "Use a current Firefox, Chromium or Safari (with WebAssembly not turned off), or play the desktop game.");
    return;
  }

  // The largest whole scale whose pixels fit, in the screen's own pixels.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight - footer.offsetHeight - 16;
    const scale = Math.max(1, Math.floor(Math.min((width * ratio) / 640, (height * ratio) / 480)));
    canvas.style.width = (640 * scale) / ratio + "px";
    canvas.style.height = (480 * scale) / ratio + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  // The game's keys work the game, not the page (no scrolling on Space, no
  // button pressed by Enter); the browser's own shortcuts stay.
  const gameKeys = new Set(["Space", "KeyW", "KeyA", "KeyD", "KeyQ", "Enter", "NumpadEnter", "Escape"]);
  for (const type of ["keydown", "keyup", "keypress"]) {
    canvas.addEventListener(type, (event) => {
      if (gameKeys.has(event.code) && !event.ctrlKey && !event.metaKey && !event.altKey) event.preventDefault();
    });
  }

  // The game stands still while it does not have the keyboard, as the
  // desktop game does when its window is inactive.
  const unpaced = params.get("unpaced") === "1";
  function showPause() {
    const active = document.visibilityState === "visible" && document.hasFocus() &&
                   document.activeElement === canvas;
    pause.hidden = active || !state.running || unpaced || !message.hidden;
  }
  for (const [target, type] of [[canvas, "focus"], [canvas, "blur"], [window, "focus"], [window, "blur"],
                                [document, "visibilitychange"]])
    target.addEventListener(type, showPause);
  pause.addEventListener("click", () => canvas.focus());

  const args = [];
  const lang = params.get("lang");
  if (lang !== null) args.push("--lang", lang);
  const replay = params.get("replay");
  if (replay !== null) args.push("--replay", "/replay.txt");
  const tracing = params.get("trace") === "1";
  if (tracing) args.push("--trace", "-");
  if (params.get("draws") === "1") args.push("--trace-draws");
  if (unpaced) args.push("--unpaced");
  const shots = new Set((params.get("shots") || "").split(",").filter((s) => s !== "").map(Number));

  const stderr = [];
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (line) => (tracing ? state.trace.push(line) : console.log(line)),
    printErr: (line) => {
      stderr.push(line);
      console.error(line);
    },
    preRun: [
      () => {
        // The file functions by the names that outlive the Closure Compiler's renaming.
        // What did not come stops the game before it starts, with its own message.
        const load = (folder, name, url, what) =>
          Module.FS_createPreloadedFile(folder, name, url, true, false, null, () =>
            fail(`${what} (${url}) did not load. Check the address and the connection, and reload the page.`));
        Module.FS_createPath("/", "fonts", true, true);
        load("/fonts", "nupureo-gothic.ttf", "nupureo-gothic.ttf", "The game's font");
        if (replay !== null) load("/", "replay.txt", replay, "The input script to replay");
      },
    ],
    onRuntimeInitialized: () => {
      state.running = true;
      canvas.focus();
      showPause();
    },
    onAbort: (what) => {
      state.running = false;
      fail("The game stopped: " + what + (stderr.length ? "\n" + stderr.join("\n") : "") +
           "\nReload the page to play again.");
    },
    // Called by the game.
    nupureoShown: (pass) => {
      if (state.firstFrameMs === null) state.firstFrameMs = performance.now();
      if (shots.has(pass)) {
        const pixels = canvas.getContext("2d").getImageData(0, 0, 640, 480).data;
        state.shots[pass] = pixels;
      }
    },
    nupureoEnded: (code) => {
      state.running = false;
      state.exitCode = code;
      showPause();
      if (code !== 0) fail(stderr.join("\n") || "The game ended with exit code " + code + ".");
    },
  };

  const script = document.createElement("script");
  script.src = "nupureo.js";
  script.onerror = () =>
    fail("The game's code (nupureo.js) did not load. Check the connection and reload the page; " +
         "if you serve the game yourself, serve the whole build-web folder.");
  document.body.appendChild(script);
})();
