// The page around the game: its address's parameters as the game's options,
// the canvas scaled and kept in focus, the messages a player needs, and what
// the tests read.
//
//   ?lang=en          the title and the help in English (ja: Japanese)
//   ?practice=1       the practice mode, its keys and its timer (&stage=2 or 3
//                     to start there); &timer=1, &input=1 and &ghost=1 draw the
//                     timer, the inputs and the best run's ghost without it
// For tests and for watching a recorded play-through:
//   ?replay=FILE      play this input script (an address beside the page); the
//                     game's messages about it name it as given here
//   &trace=1          keep each pass's trace line in nupureo.trace (&draws=1:
//                     with its drawing calls), the same JSON as --trace
//   &shots=3,120      keep the canvas's pixels as the game shows those passes
//                     in nupureo.shots
//   &unpaced=1        run the replay as fast as the browser allows (refused
//                     without one: live play keeps to 60 passes a second)
// A parameter the game cannot play with is refused with a message in these
// terms.
//
// The player's data (the personal bests) is in the game's folder /data, kept
// in the browser's IndexedDB: read before the game starts, saved each time
// the game has written there.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const stage = document.getElementById("stage");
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
    dataKept: false,  // /data comes from IndexedDB and is saved there
    dataSaves: 0,     // how many saves of /data have ended
  };
  window.nupureo = state;

  function fail(text) {
    state.errors.push(text);
    message.textContent = text;
    message.hidden = false;
    pause.hidden = true;
  }

  // The address's values in messages, as the game shows them
  // (platform/pure/quote.h): what does not print escaped (\t, \x1b, \u202e,
  // \ufeff); a value in quotes, past 40 bytes cut short; a file name in
  // quotes, past 160 bytes cut in its middle; either with its length when cut.
  const encoder = new TextEncoder();
  const size = (text) => encoder.encode(text).length;
  const unprintable = new RegExp("[\\u0000-\\u001f\\u007f-\\u009f\\u00ad\\u034f\\u061c\\u115f\\u1160\\u17b4\\u17b5" +
                                 "\\u180b-\\u180f\\u200b-\\u200f\\u2028-\\u202e\\u2060-\\u206f\\u3164\\ufe00-\\ufe0f\\ufeff" +
                                 "\\uffa0\\ufff0-\\ufffb\\u{1bca0}-\\u{1bca3}\\u{1d173}-\\u{1d17a}\\u{e0000}-\\u{e0fff}\\\\]", "gu");
  function printable(text) {
    const named = { "\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r" };
    const hex = (code, digits) => code.toString(16).padStart(digits, "0");
    return text.replace(unprintable, (char) => {
      const code = char.codePointAt(0);
      if (named[char]) return named[char];
      if (code < 0x80) return "\\x" + hex(code, 2);
      return code > 0xffff ? "\\U" + hex(code, 8) : "\\u" + hex(code, 4);
    });
  }
  // The whole characters of the text within its first bytes, or its last.
  function within(text, bytes, last = false) {
    const chars = last ? [...text].reverse() : [...text];
    let used = 0;
    let count = 0;
    while (count < chars.length && used + size(chars[count]) <= bytes) used += size(chars[count++]);
    const kept = chars.slice(0, count);
    return (last ? kept.reverse() : kept).join("");
  }
  function quoted(value) {
    if (size(value) <= 40) return `'${printable(value)}'`;
    return `'${printable(within(value, 40))}…' (${size(value)} bytes)`;
  }
  function quotedName(name) {
    if (size(name) <= 160) return `'${printable(name)}'`;
    return `'${printable(within(name, 80))}…${printable(within(name, 80, true))}' (${size(name)} bytes)`;
  }

  // Where the game's files keep the input script: under the name it was
  // given, as the game resolves that name from its folder, the root; so the
  // game's own messages (a bad line, say) name it as the address does. A
  // string when no such file can be: what to tell the player.
  function replayPlace(name) {
    if (name === "")
      return "replay= is empty: give the address of an input script beside the page " +
             "(replay=replays/clear.txt, say), or leave replay= out to play yourself.";
    const given = name.split("/");
    const parts = [];
    for (const part of given) {
      if (part === "..") parts.pop();
      else if (part !== "" && part !== ".") parts.push(part);
    }
    if (parts.length === 0 || ["", ".", ".."].includes(given[given.length - 1]))
      return `replay= ${quotedName(name)} names a folder, not an input script: end it with the script's file name.`;
    if (name.includes("\0"))
      return `replay= ${quotedName(name)} holds a NUL character (%00), which no file name can: correct the address.`;
    // The page fills these itself, after the script is in place.
    if (parts.join("/") === "fonts/nupureo-gothic.ttf" || parts[0] === "画像")
      return `replay= ${quotedName(name)} names one of the game's own files, not an input script: ` +
             "serve the script under another name.";
    return { folder: parts.slice(0, -1).join("/"), file: parts[parts.length - 1] };
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("This browser cannot run WebAssembly, which the game needs. " +
         "Use a current Firefox, Chromium or Safari (with WebAssembly not turned off), or play the desktop game.");
    return;
  }

  // The largest whole scale whose pixels fit, in the screen's own pixels;
  // where not even one screen pixel a game pixel fits, the picture is made
  // smaller to fit, smoothly, rather than cropped.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight - footer.offsetHeight - 16;
    const fits = Math.min((width * ratio) / 640, (height * ratio) / 480);
    const scale = fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.1);
    canvas.style.width = (640 * scale) / ratio + "px";
    canvas.style.height = (480 * scale) / ratio + "px";
    canvas.classList.toggle("smooth", scale < 1);
    // SDL finds the game pixel under the mouse from whole CSS pixels off the
    // canvas's corner (emscripten hands it whole numbers), which below one
    // screen pixel a game pixel is off by more than a pixel unless the
    // corner sits on a whole CSS pixel too.
    stage.style.left = stage.style.top = "0px";
    const corner = canvas.getBoundingClientRect();
    stage.style.left = Math.ceil(corner.left) - corner.left + "px";
    stage.style.top = Math.ceil(corner.top) - corner.top + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  // The game takes its keys from the canvas itself and leaves the browser
  // the rest (platform/web/web_page.cpp). It stands still while it does not
  // have the keyboard, as the desktop game does when its window is inactive.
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

  // The address's parameters become the game's options. What cannot be
  // played is refused here, in the address's own terms: the player never
  // typed the desktop program's options, and its "--help" is not at hand.
  const lang = params.get("lang");
  const replay = params.get("replay");
  const tracing = params.get("trace") === "1";
  const draws = params.get("draws") === "1";
  if (lang !== null && lang !== "en" && lang !== "ja") {
    fail(`lang= takes en (English) or ja (Japanese), not ${quoted(lang)}: correct it in the address, ` +
         "or leave lang= out for Japanese.");
    return;
  }
  const place = replay === null ? null : replayPlace(replay);
  if (typeof place === "string") {
    fail(place);
    return;
  }
  if (draws && !tracing) {
    fail("draws=1 adds the drawing calls to the trace that trace=1 keeps: add trace=1 to the address, " +
         "or leave draws=1 out.");
    return;
  }
  // Live play keeps to 60 passes a second; only a replay may race.
  if (unpaced && replay === null) {
    fail("unpaced=1 runs a replay as fast as the browser allows, and live play always runs at 60 passes " +
         "a second: add replay= and an input script's address, or leave unpaced=1 out.");
    return;
  }
  const practice = params.get("practice") === "1";
  const stageWanted = params.get("stage");
  if (stageWanted !== null && (!practice || !["1", "2", "3"].includes(stageWanted))) {
    fail(practice ? `stage= takes 1, 2 or 3, not ${quoted(stageWanted)}: correct it in the address.`
                  : "stage= picks the stage the practice mode starts at: add practice=1 to the address, " +
                    "or leave stage= out.");
    return;
  }
  // "--name=value", so that a value starting with "-" is not taken for an option.
  const args = [];
  if (practice) {
    args.push("--practice");
    document.getElementById("practice-keys").hidden = false;
  }
  // The gamepad's buttons are listed once one is there: a small page has
  // no room to spare for a line most players never need.
  window.addEventListener("gamepadconnected", () => {
    document.getElementById("gamepad-keys").hidden = false;
  });
  if (stageWanted !== null) args.push("--stage=" + stageWanted);
  if (params.get("timer") === "1") args.push("--timer");
  if (params.get("input") === "1") args.push("--show-input");
  if (params.get("ghost") === "1") args.push("--ghost");
  if (lang !== null) args.push("--lang=" + lang);
  if (replay !== null) args.push("--replay=" + replay);
  if (tracing) args.push("--trace=-");
  if (draws) args.push("--trace-draws");
  if (unpaced) args.push("--unpaced");
  const shots = new Set((params.get("shots") || "").split(",").filter((s) => s !== "").map(Number));

  // A file beside the page, fetched by the page itself so that one that does
  // not come is named with what the server answered: its response, or an
  // error that says what went wrong.
  function download(url) {
    return fetch(url, { credentials: "same-origin" }).then((response) => {
      if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
      return response;
    }, () => {
      throw new Error("no answer came from the server");
    });
  }
  const serveWhole = "Check the connection and reload the page; if you serve the game yourself, serve the " +
                     "whole build-web folder.";
  // The game's code starts coming at once, beside the images and the script.
  const wasm = download("nupureo.wasm");
  wasm.catch(() => {});  // said when the runtime asks for it, if the game gets that far
  const data = download("nupureo.data").then((response) => response.arrayBuffer());
  const replayFile = replay === null ? null : download(replay).then((response) => response.arrayBuffer());

  // /data in the browser's storage. Without IndexedDB (storage turned off
  // for the site) or when it could not be read, the game plays all the same
  // and its bests last until the page is closed; then nothing is saved, so
  // that what the browser holds is not replaced by this visit's alone.
  function keepData() {
    const unkept = "nupureo: the personal bests are kept only until the page is closed: ";
    Module.FS_mkdir("/data");
    if (typeof indexedDB !== "object" || indexedDB === null) {
      console.error(unkept + "this browser gives the page no IndexedDB (is storage turned off for the site?)");
      return;
    }
    Module.FS_mount(Module.IDBFS, {}, "/data");
    Module.addRunDependency("data");
    Module.FS_syncfs(true, (error) => {
      if (error) console.error(unkept + `the browser's IndexedDB could not be read (${error})`);
      state.dataKept = !error;
      Module.removeRunDependency("data");
    });
  }
  // One save at a time; a write during one is saved by another after it.
  let saving = false;
  let saveAgain = false;
  let saveFailed = false;
  function saveData() {
    if (!state.dataKept) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    saveAgain = false;
    Module.FS_syncfs(false, (error) => {
      saving = false;
      ++state.dataSaves;
      if (error && !saveFailed)
        console.error(`nupureo: the personal bests could not be saved in the browser's IndexedDB (${error}): ` +
                      "they are kept until the page is closed; the next best is tried again");
      saveFailed = !!error;
      if (saveAgain) saveData();
    });
  }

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
        keepData();
        // What did not come stops the game before it starts, with its own message.
        Module.FS_createPath("/", "fonts", true, true);
        Module.FS_createPreloadedFile("/fonts", "nupureo-gothic.ttf", "nupureo-gothic.ttf", true, false, null, () =>
          fail("The game's font (nupureo-gothic.ttf) did not load. Check the address and the connection, " +
               "and reload the page."));
        if (!replayBytes) return;
        try {
          Module.FS_createPath("/", place.folder, true, true);
          Module.FS_createDataFile("/" + place.folder, place.file, replayBytes, true, false, false);
        } catch (error) {
          // A name the runtime's own folders hold (tmp, dev/null): the game waits for ever.
          Module.addRunDependency("replay");
          fail(`The input script ${quotedName(replay)} cannot be kept under that name, which the game's files ` +
               "already hold: serve it under another name.");
        }
      },
    ],
    instantiateWasm: (imports, receive) => {
      wasm
        .then((response) => {
          // Compiled as it arrives where the server says what it is.
          const streams = typeof WebAssembly.instantiateStreaming === "function" &&
                          response.headers.get("Content-Type") === "application/wasm";
          const instance = streams
              ? WebAssembly.instantiateStreaming(response, imports)
              : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
          return instance.catch((error) => {
            throw new Error(`it is not the game's WebAssembly (${error.message}): it may be cut short or ` +
                            "from another build");
          });
        })
        .then((result) => receive(result.instance), (error) =>
          fail(`The game's code (nupureo.wasm) did not load: ${error.message}. ${serveWhole}`));
      return {};
    },
    // The images, packed by emcc's --preload-file; handed over rather than
    // fetched by the runtime, which says nothing when they do not come.
    getPreloadedPackage: () => imageBytes,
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
    nupureoDataWritten: saveData,
    nupureoEnded: (code) => {
      state.running = false;
      state.exitCode = code;
      showPause();
      if (code !== 0) fail(stderr.join("\n") || "The game ended with exit code " + code + ".");
    },
  };

  // The game starts once the images and the script are here, or not at all.
  let imageBytes = null;
  let replayBytes = null;
  Promise.all([
    data.catch((error) => {
      throw new Error(`The game's images (nupureo.data) did not load: ${error.message}. ${serveWhole}`);
    }),
    replayFile && replayFile.catch((error) => {
      throw new Error(`The input script ${quotedName(replay)} did not load: ${error.message}. ` +
                      "Check the address and the connection, and reload the page.");
    }),
  ]).then(([images, bytes]) => {
    imageBytes = images;
    replayBytes = bytes && new Uint8Array(bytes);
    const code = document.createElement("script");
    code.src = "nupureo.js";
    code.onerror = () => fail(`The game's code (nupureo.js) did not load. ${serveWhole}`);
    document.body.appendChild(code);
  }, (error) => fail(error.message));
})();
