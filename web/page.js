// The page around the game: its address's parameters as the game's options,
// the canvas scaled and kept in focus, the messages a player needs, and what
// the tests read.
//
//   ?lang=en          the title and the help in English (ja: Japanese)
//   ?level=FILE       play the level in this file (an address on the page's
//                     own site); #level=CODE plays the level of a share code,
//                     in the address's fragment, which no server is sent. A
//                     level's file dropped on the page or opened with "play a
//                     level…" reloads the page with its code there, and "copy
//                     link" copies that address
//   ?practice=1       the practice mode, its keys and its timer (&stage=2 or 3
//                     to start there); &timer=1, &input=1 and &ghost=1 draw the
//                     timer, the inputs and the best run's ghost without it
//   ?edit=1           the level editor, on a level's file in /data: the
//                     original's edit, or that of the level the address
//                     gives (or a file dropped); "download the level" offers
//                     the file as saved, "copy link" its link to play it
//   ?splits=PORT      tell LiveSplit each run as it goes, through its WebSocket
//                     server on this machine at PORT: opened as the page loads
//                     (the game starts once it has answered or failed), again
//                     every few seconds after it closes, as the game asks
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
// The player's data (the personal bests, the practice's save slots, the
// editor's levels and their recovery files) is in the game's folder /data,
// kept in the browser's IndexedDB a file a record: read before the game
// starts, and each time the game has written there what changed is merged
// with what another tab kept meanwhile, by the game's rules, and put back.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  // A level: its file's address, or its share code in the fragment.
  const levelGiven = params.get("level");
  const levelCode = new URLSearchParams(location.hash.slice(1)).get("level");
  const editing = params.get("edit") === "1";
  const canvas = document.getElementById("canvas");
  const stage = document.getElementById("stage");
  const pause = document.getElementById("pause");
  const message = document.getElementById("message");
  const footer = document.querySelector("footer");
  const levelBar = document.getElementById("level-bar");

  // What tests and curious players can read.
  const state = {
    trace: [],
    shots: {},
    errors: [],
    exitCode: null,
    firstFrameMs: null,  // since the navigation began
    shown: -1,           // the pass (in the editor, the frame) the canvas shows
    running: false,
    dataKept: false,  // /data comes from IndexedDB and is saved there
    dataWrites: 0,    // how many times the game said it wrote there
    dataSaves: 0,     // how many saves of /data have ended
    dataReads: 0,     // how many times another tab's records were read again
    dataPending: 0,   // the steps due: writes to put back, records to read again
    level: null,      // the level played, when one was given: { title, code }
    editor: null,     // the editor's level, when it is on: { path, name, title }
  };
  window.nupureo = state;

  function fail(text) {
    state.errors.push(text);
    message.classList.remove("note");
    message.textContent = text;
    message.hidden = false;
    pause.hidden = true;
  }
  // Over the game, as a note rather than a failure.
  function note(text) {
    message.textContent = text;
    message.classList.add("note");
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

  // Where the game's files keep a file the address names (replay=, level=):
  // under the name it was given, as the game resolves that name from its
  // folder, the root; so the game's own messages (a bad line, say) name it as
  // the address does. A string when no such file can be: what to tell the
  // player. `what` is what the file is, with an article and with "the".
  const script = { param: "replay=", a: "an input script", the: "the script" };
  const levelFile = { param: "level=", a: "a level's file", the: "the level" };
  function filePlace(name, what) {
    const param = what.param;
    const given = name.split("/");
    const parts = [];
    for (const part of given) {
      if (part === "..") parts.pop();
      else if (part !== "" && part !== ".") parts.push(part);
    }
    if (parts.length === 0 || ["", ".", ".."].includes(given[given.length - 1]))
      return `${param} ${quotedName(name)} names a folder, not ${what.a}: end it with ${what.the}'s file name.`;
    if (name.includes("\0"))
      return `${param} ${quotedName(name)} holds a NUL character (%00), which no file name can: correct the address.`;
    // The page fills these itself, after the file is in place.
    if (parts.join("/") === "fonts/nupureo-gothic.ttf" || parts[0] === "画像")
      return `${param} ${quotedName(name)} names one of the game's own files, not ${what.a}: ` +
             `serve ${what.the} under another name.`;
    return { folder: parts.slice(0, -1).join("/"), file: parts[parts.length - 1] };
  }
  function replayPlace(name) {
    if (name === "")
      return "replay= is empty: give the address of an input script beside the page " +
             "(replay=replays/clear.txt, say), or leave replay= out to play yourself.";
    return filePlace(name, script);
  }
  // A level's file comes from the page's own site only: a link to the page
  // must not have the player's browser fetch from a site the player never
  // chose (a level from anywhere travels as its share code, #level=). The
  // game reads the file by its name as given, or, given as a whole address
  // or from the site's root, by its path.
  function levelPlace(name) {
    if (name === "")
      return "level= is empty: give the address of a level's file on this site (level=levels/steps.toml, " +
             "say), or leave level= out to play the original level.";
    let url;
    try {
      url = new URL(name, location.href);
    } catch {
      return `level= ${quotedName(name)} is not an address: correct it in the address.`;
    }
    if (url.origin !== location.origin)
      return `level= ${quotedName(name)} is on another site (${url.origin}): the page reads levels from its own ` +
             "site only. Save the level's file and drop it on the page without level=, or ask for its share code.";
    const relative = !/^([a-z][a-z0-9+.-]*:|[/\\])/i.test(name);
    let path = url.pathname;
    try {
      path = decodeURIComponent(path);
    } catch {}
    const place = filePlace(relative ? name : path, levelFile);
    if (typeof place === "string") return place;
    place.name = relative ? name : path;
    return place;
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
    const height = document.documentElement.clientHeight - footer.offsetHeight - 16 -
                   (levelBar.hidden ? 0 : levelBar.offsetHeight);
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

  // ---- levels ----
  // The game's code is on its way (the address was good): a level's file
  // can be read by it once it is here.
  let gameComing = false;
  let runtimeReady;
  const runtime = new Promise((resolve) => {
    runtimeReady = resolve;
  });

  // The game plays a level: its title in the caption above the game (never
  // on the canvas: the picture is the game's alone), its link to copy.
  const caption = document.getElementById("caption");
  const linkSaid = document.getElementById("link-said");
  const linkField = document.getElementById("link");
  // The page's address with the level's code; `sharing`, for another to
  // play it: without the editor.
  function linkTo(code, sharing = false) {
    const url = new URL(location.href);
    if (url.searchParams.has("level")) url.searchParams.delete("level");
    if (sharing && url.searchParams.has("edit")) url.searchParams.delete("edit");
    url.hash = "level=" + code;
    return url.href;
  }
  function showLevel(title, code) {
    state.level = { title, code };
    caption.textContent = title;
    levelBar.hidden = false;
    // The other language plays the same level.
    for (const other of document.querySelectorAll("a.lang")) other.hash = "level=" + code;
    fit();
  }
  // The editor's level: its name and title for the caption, and the page's
  // two ways to share it, both of its file as last saved (Ctrl+S), which is
  // the level's file the player made; what is not saved yet is said.
  const downloadButton = document.getElementById("download-level");
  function showEditor(path, name, title) {
    state.editor = { path, name, title };
    caption.textContent = "Level editor: " + title;
    document.title = "ヌプレオ - level editor: " + title;
    levelBar.hidden = false;
    document.getElementById("download").hidden = false;
    if (!state.dataKept)
      linkSaid.textContent = "This browser keeps nothing for the page: download the level to keep it.";
    // The other language edits the same level, given the same way.
    for (const other of document.querySelectorAll("a.lang")) {
      const url = new URL(other.href);
      url.searchParams.set("edit", "1");
      if (levelGiven !== null) url.searchParams.set("level", levelGiven);
      url.hash = location.hash;
      other.href = url.href;
    }
    fit();
  }
  // Leaving the page (closed, reloaded, another address) with changes not
  // saved asks first, as closing the desktop's window does; they are in the
  // recovery file all the same, which the next visit offers.
  window.addEventListener("beforeunload", (event) => {
    if (!state.editor || !state.running || !unsaved()) return;
    event.preventDefault();
    event.returnValue = "";
  });
  function savedLevel() {
    try {
      return Module.FS_readFile(state.editor.path);
    } catch {
      return null;
    }
  }
  const unsaved = () => Module.ccall("nupureo_edits_unsaved", "number", [], []) !== 0;
  const asSaved = () => (unsaved() ? " as last saved: the changes since are not in it (Ctrl+S saves them)" : "");
  const nothingSaved = "Nothing saved yet: Ctrl+S saves the level, and then it can be downloaded or linked.";
  function say(text) {
    linkField.hidden = true;
    linkSaid.textContent = text;
    fit();
  }
  // A name the desktop's file systems all take, from the level's name.
  function fileName(name) {
    const safe = name.replace(/[\\/:*?"<>|\u0000-\u001f\u007f]/g, "_").replace(/^[ .]+|[ .]+$/g, "");
    return (safe || "level") + ".toml";
  }
  downloadButton.addEventListener("click", () => {
    const bytes = savedLevel();
    if (!bytes) {
      say(nothingSaved);
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/toml" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = fileName(state.editor.name);
    link.click();
    // The browser has the file by then.
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    say(`Downloaded ${link.download}${asSaved() || ", as saved"}.`);
  });

  document.getElementById("copy-link").addEventListener("click", () => {
    let code = state.level && state.level.code;
    let played = "this level";
    if (state.editor) {
      if (!savedLevel()) {
        say(nothingSaved);
        return;
      }
      code = Module.ccall("nupureo_share_code", "string", ["string", "string"],
                          [state.editor.path, state.editor.path]);
      played = "this level" + asSaved();
    }
    const link = linkTo(code, true);
    const copied = navigator.clipboard && typeof navigator.clipboard.writeText === "function"
        ? navigator.clipboard.writeText(link)
        : Promise.reject(new Error("no clipboard"));
    copied.then(() => {
      linkField.hidden = true;
      linkSaid.textContent = `Copied: the link plays ${played}.`;
      fit();
    }, () => {
      // The browser did not let the page write the clipboard: the link is
      // selected for the player to copy.
      linkField.value = link;
      linkField.hidden = false;
      linkSaid.textContent = "Copy the link selected here (Ctrl+C).";
      fit();
      linkField.focus();
      linkField.select();
    });
  });

  // A level's file dropped on the page or opened: the game reads it and
  // gives its share code, and the page starts again with the code in its
  // address, the level's and nothing else. What is not a level is the
  // game's line, over the game, which stands still until clicked again.
  let dropped = 0;
  function notALevel(text) {
    const playing = state.running;
    fail(playing ? text + "\nClick here to go back to the game." : text);
    if (!playing) return;
    canvas.blur();
    message.onclick = () => {
      message.onclick = null;
      message.hidden = true;
      canvas.focus();
    };
  }
  function playLevelFile(file) {
    if (!file || !gameComing) return;
    Promise.all([file.arrayBuffer(), runtime]).then(([bytes]) => {
      const name = String(++dropped);
      Module.FS_createPath("/", "dropped", true, true);
      Module.FS_createDataFile("/dropped", name, new Uint8Array(bytes), true, false, false);
      const before = stderr.length;
      const code = Module.ccall("nupureo_share_code", "string", ["string", "string"],
                                ["/dropped/" + name, file.name]);
      if (code === "") {
        notALevel(stderr.slice(before).join("\n") || `${quotedName(file.name)} is not a level's file.`);
        return;
      }
      // A new entry in the history (Back plays the level before), loaded
      // afresh once what the game wrote is kept.
      const next = linkTo(code);
      return whenSaved().then(() => {
        if (new URL(next).search !== location.search) {
          location.assign(next);
          return;
        }
        if (next !== location.href) history.pushState(null, "", next);
        location.reload();
      });
    }).catch((error) => notALevel(`The file ${quotedName(file.name)} could not be read: ${error.message}.`));
  }
  // The address's level changed (by hand, or Back): the page plays it.
  window.addEventListener("hashchange", () => {
    if (new URLSearchParams(location.hash.slice(1)).get("level") !== levelCode) whenSaved().then(() => location.reload());
  });
  const picker = document.getElementById("level-file");
  document.getElementById("open-level-button").addEventListener("click", () => picker.click());
  picker.addEventListener("change", () => {
    playLevelFile(picker.files[0]);
    picker.value = "";  // the same file picked again is read again
  });
  // The player's data as one file (app/bests/data_file.h), as the desktop's
  // --export writes and --import takes in: saved as a download, taken in
  // from a file picked; the game says what came of it, and saves /data.
  const dataSaid = document.getElementById("data-said");
  document.getElementById("save-data").addEventListener("click", () => runtime.then(() => {
    const text = Module.ccall("nupureo_export", "string", [], []);
    if (text === "") {
      dataSaid.textContent = "Your data could not be read (the browser's console says why).";
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
    link.download = "nupureo-data.json";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
    dataSaid.textContent = "Saved as nupureo-data.json: nupureo --import takes it in, and so does this page.";
    fit();
  }));
  const dataPicker = document.getElementById("data-file");
  document.getElementById("load-data").addEventListener("click", () => dataPicker.click());
  dataPicker.addEventListener("change", () => {
    const file = dataPicker.files[0];
    dataPicker.value = "";
    if (!file) return;
    Promise.all([file.arrayBuffer(), runtime]).then(([bytes]) => {
      const name = "data-" + String(++dropped);
      Module.FS_createPath("/", "dropped", true, true);
      Module.FS_createDataFile("/dropped", name, new Uint8Array(bytes), true, false, false);
      const said = Module.ccall("nupureo_import", "string", ["string", "string"], ["/dropped/" + name, file.name]);
      dataSaid.textContent = said.trim() + " (the ghost and the timer show it from the next visit)";
      fit();
    }).catch((error) => { dataSaid.textContent = `The file ${quotedName(file.name)} could not be read: ${error.message}.`; });
  });

  // Files only; anything dropped is kept from the browser, which would
  // leave the game to show the file.
  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes("Files");
  document.addEventListener("dragover", (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = gameComing ? "copy" : "none";
  });
  document.addEventListener("drop", (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    playLevelFile(event.dataTransfer.files[0]);
  });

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
  if (levelGiven !== null && levelCode !== null) {
    fail("level= and #level= both name a level: keep one of them in the address.");
    return;
  }
  if (levelCode === "") {
    fail("#level= is empty: paste the level's whole share code after it, or leave #level= out to play " +
         "the original level.");
    return;
  }
  const levelAt = levelGiven === null ? null : levelPlace(levelGiven);
  if (typeof levelAt === "string") {
    fail(levelAt);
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
  // The way into stages 2 and 3 is the original level's; a level's are
  // reached by playing it, or in a replay that does.
  if ((levelGiven !== null || levelCode !== null) && stageWanted !== null && stageWanted !== "1" &&
      replay === null) {
    fail(`stage=${stageWanted} starts the practice mode where the original level's way into it ends; ` +
         "a level's stages are reached by playing it: leave stage= out.");
    return;
  }
  // The editor is a program of its own: its test-play (F5) is the practice
  // mode, and what it shows is not a game to record or trace.
  const notWithEditor = ["practice", "stage", "timer", "input", "ghost", "replay", "trace", "draws", "shots", "unpaced", "splits"]
    .filter((name) => params.has(name));
  if (editing && notWithEditor.length > 0) {
    fail(`edit=1 opens the level editor, which takes no ${notWithEditor.map((name) => name + "=").join(", ")}: ` +
         "its test-play (F5) has the practice mode's tools. Leave those out of the address, or edit=1.");
    return;
  }
  // The split timer's WebSocket: on this machine only, as the desktop's is
  // unless a host is named.
  const splitsPort = params.get("splits");
  if (splitsPort !== null && !(/^[0-9]{1,5}$/.test(splitsPort) && +splitsPort >= 1 && +splitsPort <= 65535)) {
    fail(`splits= takes the port LiveSplit's WebSocket server listens on, a whole number from 1 to 65535, ` +
         `not ${quoted(splitsPort)}: correct it in the address, or leave splits= out.`);
    return;
  }
  // "--name=value", so that a value starting with "-" is not taken for an option.
  const args = [];
  if (editing) {
    args.push("--page-editor");
    document.getElementById("controls").hidden = true;
    document.getElementById("editor-keys").hidden = false;
    document.getElementById("open-level-button").textContent = "edit a level…";
  }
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
  if (levelAt !== null) args.push("--level=" + levelAt.name);
  if (levelCode !== null) args.push("--level-code=" + levelCode);
  if (tracing) args.push("--trace=-");
  if (draws) args.push("--trace-draws");
  if (unpaced) args.push("--unpaced");
  const splits = splitsPort === null ? null : splitsLink(splitsPort);
  if (splits) args.push("--split-server=127.0.0.1:" + splitsPort);
  const shots = new Set((params.get("shots") || "").split(",").filter((s) => s !== "").map(Number));

  // LiveSplit's server, which the game tells each run (platform/web/split_server_web.cpp):
  // the connection's number while one is open (0 while one opens, -1 while
  // none is), a new one opened when the game asks, each command a message.
  function splitsLink(port) {
    let socket = null;
    let state = 0;
    let opened = 0;
    let answered;
    const link = {
      // The first try has been answered, or has failed.
      settled: new Promise((resolve) => (answered = resolve)),
      state: () => state,
      open: () => {
        state = 0;
        try {
          socket = new WebSocket(`ws://127.0.0.1:${port}/livesplit`);
        } catch {
          state = -1;
          answered();
          return;
        }
        socket.onopen = () => {
          state = ++opened;
          answered();
        };
        socket.onclose = () => {
          state = -1;
          answered();
        };
      },
      send: (connection, command) => {
        if (connection === state) socket.send(command);
      },
    };
    link.open();
    return link;
  }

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
  const levelFetched = levelAt === null ? null : download(levelGiven).then((response) => response.arrayBuffer());

  // /data in the browser's IndexedDB (the database "nupureo"), a record a
  // file, keyed by its path in /data: read into /data before the game
  // starts. After each write of the game's there, what changed is put back
  // in one transaction that first reads those records and merges each with
  // what another tab of the game may have kept meanwhile, by the game's own
  // rules for that file (nupureo_data_merge, called inside the transaction,
  // so that no other write comes between). The other tabs are then told, on
  // a BroadcastChannel, and read those records again, and each game reads
  // its bests again (nupureoDataChanges): a tab never writes its older files
  // over another's newer ones. Without IndexedDB, when it cannot be read, or
  // once it refuses a write (its quota reached), the game plays on and the
  // page keeps nothing from then on, said once; the game then shows no
  // personal best (nupureoDataNotKept), since none would last.
  const dataHeld = "the personal bests, the practice's save slots and the editor's levels";
  const records = "files";
  const kept = { db: null, base: new Map(), channel: null, queue: Promise.resolve(), due: false };
  const inData = (key) => "/data/" + key;
  const keyOf = (path) => path.slice("/data/".length);
  const bytesOf = (contents) => new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
  const describe = (error) => (error && error.name ? `${error.name}: ${error.message}` : String(error));
  function localFile(path) {
    try {
      return Module.FS_readFile(path);
    } catch {
      return null;
    }
  }
  // Whether two files' bytes (null: no file) are the same.
  function sameBytes(a, b) {
    a = a || null;
    b = b || null;
    if (a === null || b === null) return a === b;
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  function putLocal(path, bytes) {
    if (bytes === null) {
      try {
        Module.FS_unlink(path);
      } catch {}
      return;
    }
    Module.FS_mkdirTree(path.slice(0, path.lastIndexOf("/")));
    Module.FS_writeFile(path, bytes);
  }
  function localFiles(folder = "/data", found = new Map()) {
    for (const name of Module.FS_readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = folder + "/" + name;
      if (Module.FS_isDir(Module.FS_stat(path).mode)) localFiles(path, found);
      else found.set(path, Module.FS_readFile(path));
    }
    return found;
  }
  // The game reads its bests again.
  const changed = () => (Module.nupureoDataChanges = (Module.nupureoDataChanges || 0) + 1);

  function notKept(why) {
    if (Module.nupureoDataNotKept) return;
    const keptBefore = state.dataKept;
    state.dataKept = false;
    Module.nupureoDataNotKept = why;
    changed();
    if (kept.channel) kept.channel.close();
    if (kept.db) kept.db.close();
    kept.channel = kept.db = null;
    console.error((keptBefore
      ? `nupureo: from now on nothing is kept in this browser (${dataHeld}), though what it kept before stays: `
      : `nupureo: nothing is kept in this browser (${dataHeld}): `) + why +
      "; meanwhile the timer shows no personal best, and the save slots and the editor's levels last only " +
      "until the page is closed (download a level from the editor to keep it)");
    if (state.editor) say("This browser keeps nothing more for the page: download the level to keep it.");
  }

  function openStore() {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open("nupureo", 1);
      let given = false;
      open.onupgradeneeded = () => {
        open.result.createObjectStore(records);
        open.result.createObjectStore("meta");
      };
      open.onsuccess = () => {
        if (given) open.result.close();
        else resolve(open.result);
      };
      open.onerror = () => reject(open.error);
      // Another tab holds the store open in an older form and does not let go.
      open.onblocked = () => {
        given = true;
        reject(new Error("another tab of the game holds it open"));
      };
    });
  }
  // What the page kept before, with Emscripten's IDBFS (the database
  // "/data": a record a file and folder, keyed by its whole path), taken in
  // once: each of its files becomes a record where the store has none of
  // that file, so that nothing kept since is written over.
  function oldFiles() {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      // There is none: none is made.
      open.onupgradeneeded = () => open.transaction.abort();
      open.onerror = () => (open.error && open.error.name === "AbortError" ? resolve([]) : reject(open.error));
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) {
          db.close();
          resolve([]);
          return;
        }
        const found = [];
        const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) {
            db.close();
            resolve(found);
            return;
          }
          if (typeof at.key === "string" && at.key.startsWith("/data/") && at.value && at.value.contents)
            found.push([keyOf(at.key), new Uint8Array(bytesOf(at.value.contents))]);
          at.continue();
        };
        cursor.onerror = () => {
          db.close();
          reject(cursor.error);
        };
      };
    });
  }
  function takeInOldFiles(db) {
    const done = () => new Promise((resolve, reject) => {
      const get = db.transaction("meta").objectStore("meta").get("idbfs taken in");
      get.onsuccess = () => resolve(get.result === true);
      get.onerror = () => reject(get.error);
    });
    return done().then((taken) => taken || oldFiles().then((old) => new Promise((resolve, reject) => {
      const transaction = db.transaction([records, "meta"], "readwrite");
      const meta = transaction.objectStore("meta");
      const mark = meta.get("idbfs taken in");
      mark.onsuccess = () => {
        if (mark.result === true) return;  // by another tab meanwhile
        const files = transaction.objectStore(records);
        for (const [key, bytes] of old) {
          const there = files.getKey(key);
          there.onsuccess = () => {
            if (there.result === undefined) files.put({ contents: bytes }, key);
          };
        }
        meta.put(true, "idbfs taken in");
      };
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => reject(transaction.error);
    })));
  }
  function readAll(db) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(records);
      const files = transaction.objectStore(records);
      const keys = files.getAllKeys();
      const values = files.getAll();
      transaction.oncomplete = () => resolve(keys.result.map((key, i) => [key, bytesOf(values.result[i].contents)]));
      transaction.onabort = () => reject(transaction.error);
    });
  }
  function keepData() {
    Module.FS_mkdir("/data");
    if (typeof indexedDB !== "object" || indexedDB === null) {
      notKept("this browser gives the page no IndexedDB: allow the site to keep data (is storage turned off " +
              "for it?) and reload the page");
      return;
    }
    Module.addRunDependency("data");
    openStore().then((db) => {
      kept.db = db;
      db.onversionchange = () => notKept("a newer page of the game, in another tab, changed the browser's store: " +
                                         "reload this page");
      return takeInOldFiles(db).then(() => readAll(db));
    }).then((held) => {
      for (const [key, bytes] of held) {
        putLocal(inData(key), bytes);
        kept.base.set(inData(key), bytes);
      }
      state.dataKept = true;
      if (typeof BroadcastChannel === "function") {
        kept.channel = new BroadcastChannel("nupureo-data");
        kept.channel.onmessage = (event) => {
          if (event.data && Array.isArray(event.data.keys)) enqueue(() => readAgain(event.data.keys));
        };
      }
    }).catch((error) => notKept(`the browser's IndexedDB could not be opened and read (${describe(error)}): ` +
                                "reload the page, and if this goes on, make room in the browser's storage"))
      .finally(() => Module.removeRunDependency("data"));
  }

  // One step at a time, in order: the writes put back, the records read again.
  function enqueue(step) {
    ++state.dataPending;
    kept.queue = kept.queue.then(() => (state.dataKept ? step() : undefined))
      .catch((error) => notKept(`the page could not use the browser's IndexedDB (${describe(error)}): reload the page`))
      .finally(() => --state.dataPending);
  }
  // Resolves once no step is due.
  function whenSaved() {
    const queue = kept.queue;
    return queue.then(() => (queue === kept.queue ? undefined : whenSaved()));
  }
  function saveData() {
    ++state.dataWrites;
    keepChanges();
  }
  function keepChanges() {
    if (!state.dataKept || kept.due) return;
    kept.due = true;
    enqueue(() => {
      kept.due = false;
      return putBack();
    });
  }
  // What changed in /data since it was last read or kept, merged with the
  // records as they are and put back, in one transaction.
  function putBack() {
    const now = localFiles();
    const differ = [...now.keys()].filter((path) => !sameBytes(now.get(path), kept.base.get(path)));
    for (const path of kept.base.keys()) if (!now.has(path)) differ.push(path);
    if (differ.length === 0) {
      ++state.dataSaves;
      return;
    }
    // With the files each merges with (a best with its recording).
    const groups = new Map();
    for (const path of differ) {
      const group = Module.ccall("nupureo_data_group", "string", ["string"], [path]).split("\n");
      groups.set(group[0], group);
    }
    return new Promise((resolve) => {
      const transaction = kept.db.transaction(records, "readwrite");
      const files = transaction.objectStore(records);
      const put = new Map();  // each path put back, with its bytes (null: removed)
      let mergedHere = false;
      let failed = null;
      const keys = files.getAllKeys();
      keys.onsuccess = () => {
        const taken = keys.result.map(inData);
        const paths = [...new Set([...groups.values()].flat())];
        const stored = new Map();
        let waiting = paths.length;
        for (const path of paths) {
          const get = files.get(keyOf(path));
          get.onsuccess = () => {
            stored.set(path, get.result ? bytesOf(get.result.contents) : null);
            if (--waiting === 0) merge(taken, stored);
          };
        }
      };
      // In the last read's callback: the transaction is still open.
      function merge(taken, stored) {
        try {
          for (const group of groups.values()) {
            for (const path of group) {
              if (kept.base.has(path)) putLocal("/merge/base" + path, kept.base.get(path));
              if (stored.get(path)) putLocal("/merge/stored" + path, stored.get(path));
            }
            const mine = group.map(localFile);
            const answer = Module.ccall("nupureo_data_merge", "string", ["string", "string"],
                                        [group.join("\n"), taken.join("\n")]);
            if (answer.startsWith("!")) throw new Error(answer.slice(1));
            for (const path of answer.split("\n").filter((line) => line !== "")) {
              const bytes = localFile(path);
              if (bytes === null) files.delete(keyOf(path));
              else files.put({ contents: bytes }, keyOf(path));
              put.set(path, bytes);
              taken.push(path);
              if (!group.includes(path) || !sameBytes(bytes, mine[group.indexOf(path)])) mergedHere = true;
            }
          }
        } catch (error) {
          failed = error;
          transaction.abort();
        }
      }
      transaction.oncomplete = () => {
        for (const [path, bytes] of put) {
          if (bytes === null) kept.base.delete(path);
          else kept.base.set(path, bytes);
        }
        ++state.dataSaves;
        if (kept.channel) kept.channel.postMessage({ keys: [...put.keys()].map(keyOf) });
        if (mergedHere) changed();
        resolve();
      };
      transaction.onabort = () => {
        ++state.dataSaves;
        notKept(`the browser's IndexedDB did not keep a write (${describe(failed || transaction.error)}): make ` +
                "room in the browser's storage, or let the site keep more, and reload the page");
        resolve();
      };
    });
  }
  // Another tab kept these records: they replace this tab's files where
  // this tab has not changed them since; where it has, its own write, due,
  // merges the two.
  function readAgain(keys) {
    return new Promise((resolve) => {
      const transaction = kept.db.transaction(records);
      const files = transaction.objectStore(records);
      const got = new Map();
      for (const key of keys) {
        const get = files.get(key);
        get.onsuccess = () => got.set(inData(key), get.result ? bytesOf(get.result.contents) : null);
      }
      transaction.oncomplete = () => {
        let took = false;
        for (const [path, bytes] of got) {
          const base = kept.base.get(path) || null;
          if (sameBytes(bytes, base)) continue;
          if (!sameBytes(localFile(path), base)) {
            keepChanges();
            continue;
          }
          putLocal(path, bytes);
          if (bytes === null) kept.base.delete(path);
          else kept.base.set(path, bytes);
          took = true;
        }
        ++state.dataReads;
        if (took) changed();
        resolve();
      };
      transaction.onabort = () => {
        notKept(`the browser's IndexedDB could not be read (${describe(transaction.error)}): reload the page`);
        resolve();
      };
    });
  }

  // A fetched file in the game's files, where filePlace put it.
  function keepFile(at, bytes, what) {
    try {
      Module.FS_createPath("/", at.folder, true, true);
      Module.FS_createDataFile("/" + at.folder, at.file, bytes, true, false, false);
    } catch (error) {
      // A name the runtime's own folders hold (tmp, dev/null): the game waits for ever.
      Module.addRunDependency("file " + at.file);
      fail(`${what} cannot be kept under that name, which the game's files already hold: serve it under ` +
           "another name.");
    }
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
        if (replayBytes) keepFile(place, replayBytes, `The input script ${quotedName(replay)}`);
        if (levelBytes) keepFile(levelAt, levelBytes, `The level's file ${quotedName(levelGiven)}`);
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
      runtimeReady();
    },
    onAbort: (what) => {
      state.running = false;
      fail("The game stopped: " + what + (stderr.length ? "\n" + stderr.join("\n") : "") +
           "\nReload the page to play again.");
    },
    // Called by the game.
    nupureoShown: (pass) => {
      if (state.firstFrameMs === null) state.firstFrameMs = performance.now();
      state.shown = pass;
      if (shots.has(pass)) {
        const pixels = canvas.getContext("2d").getImageData(0, 0, 640, 480).data;
        state.shots[pass] = pixels;
      }
    },
    nupureoDataWritten: saveData,
    nupureoSplits: splits,
    nupureoLevel: showLevel,
    nupureoEditor: showEditor,
    nupureoEnded: (code) => {
      state.running = false;
      state.exitCode = code;
      showPause();
      if (code !== 0) fail(stderr.join("\n") || "The game ended with exit code " + code + ".");
      else if (editing) note("The editor is closed; its level is kept in this browser. Reload the page to edit it again.");
    },
  };

  // The game starts once the images, the script and the level are here (and
  // the split timer has answered, or not), or not at all.
  let imageBytes = null;
  let replayBytes = null;
  let levelBytes = null;
  Promise.all([
    data.catch((error) => {
      throw new Error(`The game's images (nupureo.data) did not load: ${error.message}. ${serveWhole}`);
    }),
    replayFile && replayFile.catch((error) => {
      throw new Error(`The input script ${quotedName(replay)} did not load: ${error.message}. ` +
                      "Check the address and the connection, and reload the page.");
    }),
    levelFetched && levelFetched.catch((error) => {
      throw new Error(`The level's file ${quotedName(levelGiven)} did not load: ${error.message}. ` +
                      "Check the address and the connection, and reload the page.");
    }),
    // So that the split timer there hears of the first run from its start.
    splits && splits.settled,
  ]).then(([images, bytes, level]) => {
    imageBytes = images;
    replayBytes = bytes && new Uint8Array(bytes);
    levelBytes = level && new Uint8Array(level);
    gameComing = true;
    document.getElementById("open-level").hidden = false;
    document.getElementById("data-tools").hidden = false;
    fit();
    const code = document.createElement("script");
    code.src = "nupureo.js";
    code.onerror = () => fail(`The game's code (nupureo.js) did not load. ${serveWhole}`);
    document.body.appendChild(code);
  }, (error) => fail(error.message));
})();
