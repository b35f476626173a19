// The browser build in Debian's Chromium, against the desktop build.
//
//   node web_test.mjs CASE --web BUILD-WEB --game NUPUREO --replays DIR --levels DIR --work DIR --modules DIR
//
// --modules is the folder where `npm ci` installed package-lock.json's packages.
//
// CASE is one of:
//   traces    every committed replay played in the page gives, line for line,
//             the desktop's headless trace with its drawing calls
//   pictures  the canvas at the title, in stage 1 and in stage 3 of the
//             complete play-through equals the desktop's --screenshot
//   live      the keyboard and the mouse in the page, at scale 1 and 2 and
//             in a page smaller than the game
//   keys      the browser's own keys at the game stay the browser's
//   messages  what the page says when the game cannot run
//   levels    a level of one's own from the address (level=, #level=), dropped
//             on the page and picked with its button, gives the desktop's
//             trace of it; its caption, its link copied, a file that is no level
//   budget    the download's size and the first title frame's time
//   licences  the libraries' licences, served beside the page, name every
//             library the page is built with
//   data      the player's data folder, /data, kept in IndexedDB across a
//             reload; without IndexedDB, or once its quota is reached, the
//             game still plays and shows no best it cannot keep; the store
//             of the page as it was, taken in once
//   tabs      two pages of one browser: a best set in one survives another,
//             opened before it, finishing a slower run, and both show it; a
//             damaged record met by a write is set aside once
//   editor    the level editor (?edit=1): a block placed with the mouse and
//             saved, the level downloaded and its link copied, the saved
//             level and the unsaved changes (as the editor's recovery) kept
//             across a reload, a level given or dropped opening its own edit
//   gamepad   a controller through the browser's Gamepad API (a pad the test
//             gives navigator.getGamepads) starts, walks, jumps, moves the
//             cursor by its speed each pass and places a green block
//   clip      "save a clip" downloads the whole recording watched as the
//             desktop's --clip makes it, byte for byte, and the last ten
//             seconds of one's own play; each decodes in the browser
//   splits    ?splits=PORT tells a WebSocket server standing in for LiveSplit's
//             the commands the desktop's --split-server sends for the complete
//             play-through, one a message, in order; with no such server there
//             the page says so once and plays on
//
// Prints what it checked; exits 1 with the reasons on a failure.
import { spawn, spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { createServer as createTcpServer } from "node:net";
import { closeSync, mkdirSync, openSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync, writeSync }
  from "node:fs";
import { createRequire } from "node:module";
import { dirname, extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const [testCase, ...rest] = process.argv.slice(2);
const opts = {};
for (let i = 0; i < rest.length; i += 2) opts[rest[i].replace(/^--/, "")] = rest[i + 1];
for (const needed of ["web", "game", "replays", "levels", "work", "modules"])
  if (!opts[needed]) usage(`--${needed} is missing`);
mkdirSync(opts.work, { recursive: true });
const installed = createRequire(join(resolve(opts.modules), "package.json"));
const puppeteer = installed("puppeteer-core");

function usage(why) {
  console.error(`web_test.mjs: ${why}\nusage: node web_test.mjs CASE --web DIR --game FILE --replays DIR --levels DIR ` +
                "--work DIR --modules DIR");
  process.exit(2);
}

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  return ok;
}

// ---- the page, served as a web server would ----
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".ttf": "font/ttf", ".txt": "text/plain; charset=utf-8" };
// missing: paths answered 404 though the build has them (the caller may
// change the list between pages); files: paths served with this text;
// asked: each path asked for is added to it.
function serve({ missing = [], files = {}, asked = [] } = {}) {
  const roots = { "/": resolve(opts.web), "/replays/": resolve(opts.replays) };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    asked.push(path);
    if (Object.hasOwn(files, path)) {
      response.writeHead(200, { "Content-Type": types[".txt"] });
      response.end(files[path]);
      return;
    }
    const prefix = path.startsWith("/replays/") ? "/replays/" : "/";
    const root = roots[prefix];
    const file = resolve(join(root, path.slice(prefix.length) || "index.html"));
    try {
      if (missing.includes(path) || !file.startsWith(root + sep) || !statSync(file).isFile()) throw new Error("not a file");
      // Not kept by the browser: a file made missing for one page must not
      // come from the cache.
      response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                                "Cache-Control": "no-store" });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((ready) => server.listen(0, "127.0.0.1", () => ready(server)));
}

async function withBrowser(body, served = {}) {
  const server = await serve(served);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // No sandbox: CI runs as root, which Chromium's sandbox refuses.
    // Keyboard scrolling at once, not animated.
    args: ["--no-sandbox", "--mute-audio", "--no-first-run", "--disable-extensions", "--disable-smooth-scrolling"],
  });
  try {
    await body(browser, base);
  } finally {
    await browser.close();
    server.close();
  }
}

async function openPage(browser, url, viewport = { width: 800, height: 640 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(url);
  return { page, errors };
}

// Waits for a replay to end; its exit code.
async function replayEnds(page) {
  await page.waitForFunction(() => window.nupureo && window.nupureo.exitCode !== null, { timeout: 300_000 });
  return page.evaluate(() => window.nupureo.exitCode);
}

async function pageTrace(page) {
  const count = await page.evaluate(() => window.nupureo.trace.length);
  const lines = [];
  for (let i = 0; i < count; i += 500)
    lines.push(...(await page.evaluate((from) => window.nupureo.trace.slice(from, from + 500), i)));
  return lines;
}

function game(args, cwd = undefined) {
  return spawnSync(opts.game, args, { encoding: "utf8", cwd });
}
function desktop(args) {
  const run = game(["--headless", ...args]);
  if (run.status !== 0) throw new Error(`${opts.game} ${args.join(" ")}: exit ${run.status}\n${run.stderr}`);
}

// The desktop game's one line about a level it refuses to play, named as
// given from the folder `cwd`.
function desktopRefuses(level, cwd) {
  const args = ["--headless", "--replay", join(opts.replays, "title_and_start.txt"), "--level", level];
  const run = game(args, cwd);
  if (run.status !== 2) throw new Error(`${opts.game} ${args.join(" ")}: exit ${run.status}, not 2\n${run.stderr}`);
  return run.stderr.trimEnd();
}

// The level of one's own the tests play, and one with a kind there is none
// of, as levels/stone.toml under the work folder.
function levelFixtures() {
  const stepsFile = join(opts.levels, "steps.toml");
  const steps = readFileSync(stepsFile, "utf8");
  const stone = steps.replace('kind = "pale"', 'kind = "stone"');
  mkdirSync(join(opts.work, "levels"), { recursive: true });
  writeFileSync(join(opts.work, "levels", "stone.toml"), stone);
  const shared = game(["--share-code", stepsFile]);
  if (shared.status !== 0) throw new Error(`${opts.game} --share-code ${stepsFile}: exit ${shared.status}\n${shared.stderr}`);
  return { stepsFile, steps, stone, code: shared.stdout.trim() };
}

// The page's parts, in a page smaller than the game: the caption, the canvas
// and the footer all in sight, the canvas's corner on a whole CSS pixel (the
// mouse) and the canvas 4:3.
async function smallLayout(page, viewport) {
  const box = await page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return { bar: rect("level-bar"), canvas: rect("canvas"), footer: document.querySelector("footer").getBoundingClientRect().toJSON() };
  });
  const fits = box.bar.top >= 0 && box.bar.bottom <= box.canvas.top && box.canvas.bottom <= box.footer.top &&
               box.footer.bottom <= viewport.height && box.canvas.right <= viewport.width &&
               Number.isInteger(box.canvas.left) && Number.isInteger(box.canvas.top) &&
               Math.abs(box.canvas.width / box.canvas.height - 4 / 3) < 0.01;
  return { fits, box };
}

// ---- the page's store of /data ----
// Every record of the page's store (the IndexedDB database "nupureo", a
// record a file of /data keyed by its path there) as text, by its key. Read
// in the page; a store the page has not made is not made here.
const storedRecords = (page) => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open("nupureo");
  open.onupgradeneeded = () => open.transaction.abort();
  open.onerror = () => resolve({});
  open.onsuccess = () => {
    const db = open.result;
    const files = db.transaction("files").objectStore("files");
    const keys = files.getAllKeys();
    const values = files.getAll();
    values.transaction.oncomplete = () => {
      db.close();
      resolve(Object.fromEntries(keys.result.map((key, i) => [key, new TextDecoder().decode(values.result[i].contents)])));
    };
  };
}));
// A record put in the store as a tab that tells no other would put it.
const putRecord = (page, key, text) => page.evaluate((name, bytes) => new Promise((resolve, reject) => {
  const open = indexedDB.open("nupureo");
  open.onsuccess = () => {
    const db = open.result;
    const transaction = db.transaction("files", "readwrite");
    transaction.objectStore("files").put({ contents: new TextEncoder().encode(bytes) }, name);
    transaction.oncomplete = () => {
      db.close();
      resolve();
    };
    transaction.onabort = () => reject(transaction.error);
  };
}), key, text);
const fileInPage = (page, path) => page.evaluate((name) => {
  try {
    return new TextDecoder().decode(Module.FS_readFile(name));
  } catch {
    return null;
  }
}, path);
// Once every write of /data the page had due is put back, and every record
// another tab told of read again.
const dataSettled = (page) => page.waitForFunction(() => window.nupureo.dataPending === 0, { timeout: 60_000 });

// ---- live play ----
// Once the page's game has shown `n` passes more (it runs only while its
// page is in front, with the canvas focused).
async function passesGo(page, n) {
  const end = await page.evaluate((more) => window.nupureo.shown + more, n);
  await page.waitForFunction((at) => window.nupureo.shown >= at, { timeout: 60_000 }, end);
}
async function inFront(page) {
  await page.bringToFront();
  await page.focus("#canvas");
  await passesGo(page, 2);
}
// tests/web/walk.toml run live to its goal in the page (?timer=1&level=):
// Enter, `wait` passes standing, then D held to the goal, which the walk
// reaches in 90 passes; `early`: D held from before Enter, the fastest run
// there is. Ends once the page has put back what the game wrote of it.
const here = dirname(fileURLToPath(import.meta.url));
const walkLevel = readFileSync(join(here, "walk.toml"), "utf8");
async function walkRun(page, { wait = 0, early = false } = {}) {
  await inFront(page);
  if (early) await page.keyboard.down("KeyD");
  await page.keyboard.down("Enter");
  await passesGo(page, 3);
  await page.keyboard.up("Enter");
  if (!early) {
    await passesGo(page, wait);
    await page.keyboard.down("KeyD");
  }
  await passesGo(page, 150);
  await page.keyboard.up("KeyD");
  await dataSettled(page);
}
// The timer's fourth line, the best's ("goal best 0:02.00" in its dim grey,
// or "a personal best!" in gold), as the page in front shows it: which of
// its pixels are either colour ("g", "y"), or "" when none is.
async function bestLine(page) {
  await inFront(page);
  return page.evaluate(() => {
    const { data } = document.getElementById("canvas").getContext("2d").getImageData(300, 58, 340, 14);
    let line = "";
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      line += r === 110 && g === 110 && b === 110 ? "g" : r === 255 && g === 210 && b === 60 ? "y" : ".";
    }
    return /[gy]/.test(line) ? line : "";
  });
}
const pixelsOf = (line) => (line === "" ? "none" : `${line.split("g").length - 1} grey and ` +
                                                    `${line.split("y").length - 1} gold pixels`);
// The page's own errors: not the browser's note that the server has no favicon.ico.
const isPageError = (line) => line.type() === "error" && !(line.location().url || "").endsWith("/favicon.ico");

// A level's file as the editor writes it: its [[block]] tables, and those at a place.
const blocksIn = (text) => (text.match(/^\[\[block\]\]$/gm) || []).length;
const blocksAt = (text, x, y) => text.split(`\nx = ${x}\ny = ${y}\n`).length - 1;

// ---- the cases ----
const cases = {
  async traces() {
    const replays = readdirSync(opts.replays).filter((name) => name.endsWith(".txt")).sort();
    await withBrowser(async (browser, base) => {
      for (const name of replays) {
        const expectedFile = join(opts.work, name.replace(/\.txt$/, ".jsonl"));
        desktop(["--replay", join(opts.replays, name), "--trace", expectedFile, "--trace-draws"]);
        const expected = readFileSync(expectedFile, "utf8").split("\n");
        expected.pop();  // the last line's end
        const { page, errors } = await openPage(browser, `${base}?replay=replays/${name}&trace=1&draws=1&unpaced=1`);
        const code = await replayEnds(page);
        const lines = await pageTrace(page);
        writeFileSync(join(opts.work, name.replace(/\.txt$/, ".web.jsonl")), lines.map((l) => l + "\n").join(""));
        check(code === 0 && errors.length === 0, `${name}: the page's run ended with ${code} ${errors.join(" ")}`);
        let first = -1;
        for (let i = 0; i < Math.max(lines.length, expected.length) && first < 0; ++i)
          if (lines[i] !== expected[i]) first = i;
        if (check(first < 0, `${name}: the traces differ from line ${first + 1} ` +
                             `(page ${lines.length} lines, desktop ${expected.length})`))
          console.log(`${name}: ${lines.length} passes, the same trace as the desktop's`);
        await page.close();
      }
    });
  },

  async pictures() {
    // The title, stage 1 and stage 3 of the complete play-through, the passes
    // of docs/ (scripts/screenshots); the trace confirms title and play.
    const shots = { 3: "title", 120: "stage 1", 860: "stage 3" };
    const replay = join(opts.replays, "clear.txt");
    const traceFile = join(opts.work, "clear.pictures.jsonl");
    const args = ["--replay", replay, "--trace", traceFile];
    for (const pass of Object.keys(shots)) args.push("--screenshot", `${pass}:${join(opts.work, `desktop-${pass}.png`)}`);
    desktop(args);
    const trace = readFileSync(traceFile, "utf8").split("\n");
    for (const [pass, what] of Object.entries(shots)) {
      const title = JSON.parse(trace[pass]).mode === 1;
      check(title === (what === "title"), `pass ${pass} is ${title ? "" : "not "}on the title: choose another for ${what}`);
    }
    await withBrowser(async (browser, base) => {
      const { page } = await openPage(browser, `${base}?replay=replays/clear.txt&shots=${Object.keys(shots)}&unpaced=1`);
      check((await replayEnds(page)) === 0, "the page's play-through did not end well");
      for (const [pass, what] of Object.entries(shots)) {
        const rgba = await page.evaluate((p) => {
          const pixels = window.nupureo.shots[p];
          if (!pixels) return null;
          let text = "";
          for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
          return btoa(text);
        }, Number(pass));
        if (!check(rgba !== null, `the page kept no picture of pass ${pass}`)) continue;
        const web = Buffer.from(rgba, "base64");
        const reference = ppmPixels(join(opts.work, `desktop-${pass}.png`));
        let differing = 0;
        const webPpm = Buffer.alloc(640 * 480 * 3);
        for (let i = 0; i < 640 * 480; ++i) {
          for (let c = 0; c < 3; ++c) webPpm[i * 3 + c] = web[i * 4 + c];
          if (web[i * 4] !== reference[i * 3] || web[i * 4 + 1] !== reference[i * 3 + 1] ||
              web[i * 4 + 2] !== reference[i * 3 + 2])
            ++differing;
        }
        const webFile = join(opts.work, `web-${pass}.ppm`);
        writeFileSync(webFile, Buffer.concat([Buffer.from("P6\n640 480\n255\n"), webPpm]));
        if (check(differing === 0, `pass ${pass} (${what}): ${differing} pixels differ from the desktop's; see ${webFile}`))
          console.log(`pass ${pass} (${what}): the canvas equals the desktop's screenshot, pixel for pixel`);
      }
    });
  },

  async live() {
    // Whole scales crisp, and a page smaller than the game scaled down to fit,
    // smoothly; a click reaches the game pixel drawn where it is at each.
    const sizes = [
      { viewport: { width: 800, height: 640 }, scale: 1, at: { x: 300, y: 200 } },
      { viewport: { width: 1400, height: 1100 }, scale: 2, at: { x: 451, y: 137 } },
      { viewport: { width: 400, height: 300 }, scale: null, at: { x: 300, y: 200 } },
    ];
    await withBrowser(async (browser, base) => {
      for (const { viewport, scale: whole, at: target } of sizes) {
        let scale = whole;
        const { page, errors } = await openPage(browser, `${base}?trace=1`, viewport);
        await page.waitForFunction(() => window.nupureo.trace.length > 0, { timeout: 30_000 });
        const box = await page.evaluate(() => {
          const canvas = document.getElementById("canvas");
          const r = canvas.getBoundingClientRect();
          return { x: r.left, y: r.top, width: r.width, height: r.height, right: r.right,
                   footer: document.querySelector("footer").getBoundingClientRect().bottom,
                   rendering: getComputedStyle(canvas).imageRendering };
        });
        if (!whole) scale = `${Math.round((box.width / 640) * 100) / 100} (${viewport.width}x${viewport.height})`;
        if (whole) {
          check(box.width === 640 * whole, `the canvas is ${box.width} wide in a ${viewport.width}-wide page, not ${640 * whole}`);
          check(box.rendering !== "auto", `scale ${scale}: the canvas is drawn smoothly, not in crisp pixels`);
        } else {
          // All of it and the footer in sight, as large as that allows.
          const inside = box.x >= 0 && box.y >= 0 && box.right <= viewport.width && box.footer <= viewport.height;
          check(inside, `scale ${scale}: the canvas (${JSON.stringify(box)}) or the footer is cut off in a ` +
                        `${viewport.width}x${viewport.height} page`);
          check(box.width * 1.05 > viewport.width || box.footer - box.y + box.height * 0.05 > viewport.height,
                `scale ${scale}: the canvas, ${box.width}x${box.height}, could be larger`);
          check(Math.abs(box.width / box.height - 4 / 3) < 0.01, `scale ${scale}: the canvas is ${box.width}x${box.height}, not 4:3`);
          check(box.rendering === "auto", `scale ${scale}: the canvas smaller than the game is drawn ${box.rendering}, not smoothly`);
        }
        // Where to click for a game pixel near the target, and which it is: at
        // a whole scale the middle of the target; smaller, a whole CSS pixel
        // (as a mouse gives) well inside the span a game pixel is drawn on.
        const aim = (start, span, pixels, wanted) => {
          if (whole) return { click: start + wanted * whole + whole / 2, pixel: wanted };
          let best = null;
          for (let click = Math.round(start + ((wanted + 0.5) * span) / pixels) - 2, i = 0; i < 5; ++click, ++i) {
            const exact = ((click - start) * pixels) / span;
            const margin = Math.min(exact % 1, 1 - (exact % 1));
            if (!best || margin > best.margin) best = { click, pixel: Math.floor(exact), margin };
          }
          return best;
        };
        const aimX = aim(box.x, box.width, 640, target.x), aimY = aim(box.y, box.height, 480, target.y);
        const at = { x: aimX.pixel, y: aimY.pixel };
        const last = () => page.evaluate(() => JSON.parse(window.nupureo.trace[window.nupureo.trace.length - 1]));
        const until = (predicate, arg) =>
          page.waitForFunction(predicate, { timeout: 30_000 }, arg).then(() => true, () => false);

        check((await last()).mode === 1, `scale ${scale}: the page does not start on the title`);
        await page.keyboard.press("Enter");
        const started = await until(() => JSON.parse(window.nupureo.trace.at(-1)).mode === 0);
        check(started, `scale ${scale}: Enter did not start play`);

        // Holding D walks right once the player stands on the floor.
        await until(() => JSON.parse(window.nupureo.trace.at(-1)).game.player.onGround);
        const x0 = (await last()).game.player.x;
        await page.keyboard.down("KeyD");
        const walked = await until((x) => JSON.parse(window.nupureo.trace.at(-1)).game.player.x >= x + 10, x0);
        await page.keyboard.up("KeyD");
        check(walked, `scale ${scale}: holding D did not move the player right from x ${x0}`);

        // A click with a full charge places a green block where it points.
        await until(() => JSON.parse(window.nupureo.trace.at(-1)).game.cursor.charge === 100);
        await page.mouse.click(aimX.click, aimY.click);
        const placed = await until(
          (p) => JSON.parse(window.nupureo.trace.at(-1)).game.cursor.greens.some(
            (g) => g.active && g.x === p.x && g.y === p.y), at);
        check(placed, `scale ${scale}: a click at game (${at.x}, ${at.y}) placed no green block there: ` +
                      JSON.stringify((await last()).game.cursor.greens.filter((g) => g.active)));

        // Space jumps, and does not scroll a page that could scroll.
        await page.evaluate(() => {
          for (const element of [document.documentElement, document.body]) {
            element.style.overflow = "visible";
            element.style.height = "auto";
          }
          const spacer = document.createElement("div");
          spacer.style.height = "3000px";
          document.body.appendChild(spacer);
        });
        // The control: with the focus outside the game, Space scrolls the page
        // (the game stands still meanwhile).
        await page.evaluate(() => document.getElementById("canvas").blur());
        await page.keyboard.press("Space");
        const outside = await until(() => window.scrollY > 0);
        check(outside, `scale ${scale}: Space outside the game did not scroll the page either; the check sees nothing`);
        await page.evaluate(() => window.scrollTo(0, 0));
        // In the game it does not, in the half second of passes that follows.
        await page.focus("#canvas");
        await page.keyboard.press("Space");
        const passes = await page.evaluate(() => window.nupureo.trace.length);
        await until((n) => window.nupureo.trace.length >= n + 30, passes);
        const scrolled = await page.evaluate(() => window.scrollY);
        check(scrolled === 0, `scale ${scale}: Space in the game scrolled the page by ${scrolled}`);
        check(errors.length === 0, `scale ${scale}: the page failed: ${errors.join(" ")}`);
        if (failures.length === 0)
          console.log(`scale ${scale}: Enter starts, D walks, a click places a green block at game ` +
                      `(${at.x}, ${at.y}), Space does not scroll`);
        await page.close();
      }
    });
  },

  async keys() {
    await withBrowser(async (browser, base) => {
      const { page, errors } = await openPage(browser, `${base}?trace=1`);
      await page.waitForFunction(() => window.nupureo.trace.length > 0, { timeout: 30_000 });
      // Last on each key's way out, a listener notes whether the page kept it
      // from the browser; then it keeps it itself (Tab aside), so that the
      // browser does not reload or go back under the test.
      await page.evaluate(() => {
        window.keysSeen = [];
        for (const type of ["keydown", "keypress", "keyup"]) {
          window.addEventListener(type, (event) => {
            window.keysSeen.push({ type, code: event.code, kept: event.defaultPrevented });
            if (event.code !== "Tab") event.preventDefault();
          });
        }
      });
      // A game key let go with Ctrl held still reaches the game: the walk stops.
      const last = () => page.evaluate(() => JSON.parse(window.nupureo.trace.at(-1)));
      const passes = (n) => page.evaluate(() => window.nupureo.trace.length).then((at) =>
        page.waitForFunction((end) => window.nupureo.trace.length >= end, { timeout: 30_000 }, at + n));
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => {
        const line = JSON.parse(window.nupureo.trace.at(-1));
        return line.mode === 0 && line.game.player.onGround;
      }, { timeout: 30_000 });
      const x0 = (await last()).game.player.x;
      await page.keyboard.down("KeyD");
      await page.waitForFunction((x) => JSON.parse(window.nupureo.trace.at(-1)).game.player.x >= x + 10,
                                 { timeout: 30_000 }, x0);
      await page.keyboard.down("Control");
      await page.keyboard.up("KeyD");
      await page.keyboard.up("Control");
      await passes(5);
      const x1 = (await last()).game.player.x;
      await passes(30);
      const x2 = (await last()).game.player.x;
      check(x2 === x1, `D let go with Ctrl held did not stop the walk: x ${x1}, then ${x2} 30 passes later`);

      const press = async (keys) => {
        await page.focus("#canvas");
        await page.evaluate(() => { window.keysSeen = []; });
        for (const key of keys) await page.keyboard.down(key);
        for (const key of [...keys].reverse()) await page.keyboard.up(key);
        return page.evaluate(() => ({ seen: window.keysSeen, onCanvas: document.activeElement.id === "canvas" }));
      };
      // The browser's: not one of their events is kept from it.
      const browsers = [["F5"], ["Control", "KeyR"], ["Control", "KeyF"], ["Alt", "ArrowLeft"], ["F11"],
                        ["Tab"], ["Shift", "Tab"], ["Control", "KeyD"], ["Alt", "Enter"], ["Meta", "KeyW"]];
      for (const keys of browsers) {
        const { seen, onCanvas } = await press(keys);
        const kept = seen.filter((e) => e.kept).map((e) => `${e.type} ${e.code}`);
        const what = keys.join("+");
        check(seen.length > 0, `${what}: the page saw none of its events; the check sees nothing`);
        check(kept.length === 0, `${what} at the game is kept from the browser: ${kept.join(", ")}`);
        if (keys.includes("Tab")) check(!onCanvas, `${what} did not move the focus off the game`);
      }
      // The game's: each is kept from the browser as it goes down.
      const games = ["Space", "KeyW", "KeyA", "KeyD", "KeyQ", "Enter", "NumpadEnter", "Escape"];
      for (const key of games) {
        const { seen } = await press([key]);
        const down = seen.find((e) => e.type === "keydown" && e.code === key);
        check(down && down.kept, `the game's ${key} is not kept from the browser: ${JSON.stringify(seen)}`);
      }
      // Without the practice mode its keys are the browser's.
      const practiceKeys = ["KeyP", "KeyR", "Digit1", "Digit2", "Digit3", "Digit4", "Backspace", "BracketLeft",
                            "BracketRight", "KeyT", "KeyG"];
      for (const key of practiceKeys) {
        const { seen } = await press([key]);
        check(!seen.some((e) => e.kept), `without ?practice=1 ${key} is kept from the browser`);
      }
      check(errors.length === 0, `the page failed: ${errors.join(" ")}`);
      if (failures.length === 0)
        console.log(`the browser keeps ${browsers.map((k) => k.join("+")).join(", ")} at the game ` +
                    `(Tab and Shift+Tab move the focus off it); the game keeps ${games.join(", ")}`);
      await page.close();

      // With it the game keeps them, and P pauses the game and goes on.
      const practice = await openPage(browser, `${base}?trace=1&practice=1`);
      const p = practice.page;
      await p.waitForFunction(() => window.nupureo.trace.length > 10, { timeout: 30_000 });
      await p.focus("#canvas");
      await p.evaluate(() => {
        window.keysSeen = [];
        window.addEventListener("keydown", (event) => window.keysSeen.push({ code: event.code, kept: event.defaultPrevented }));
      });
      for (const key of practiceKeys.filter((k) => k !== "KeyP")) await p.keyboard.press(key);
      const notKept = await p.evaluate(() => window.keysSeen.filter((e) => !e.kept).map((e) => e.code));
      check(notKept.length === 0, `with ?practice=1 the page does not keep ${notKept.join(", ")}`);
      const count = () => p.evaluate(() => window.nupureo.trace.length);
      await p.keyboard.press("KeyP");
      await new Promise((resolve) => setTimeout(resolve, 500));
      const pausedAt = await count();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const stillAt = await count();
      check(stillAt === pausedAt, `P did not pause the page's game: ${stillAt - pausedAt} passes ran in a second`);
      await p.keyboard.press("KeyP");
      const goesOn = await p.waitForFunction((n) => window.nupureo.trace.length > n + 20, { timeout: 30_000 }, stillAt)
        .then(() => true, () => false);
      check(goesOn, "P again did not set the page's game going");
      check(practice.errors.length === 0, `the practice page failed: ${practice.errors.join(" ")}`);
      if (failures.length === 0)
        console.log(`${practiceKeys.join(", ")} are the browser's without ?practice=1 and the game's with it; ` +
                    "P pauses the page's game and sets it going");
    });
  },

  async messages() {
    // A script with a bad second line, served under names a player might give.
    const bad = "60 - 320 240 0\n10 x 320 240 0\n";
    const files = { "/scripts/bad.txt": bad, "/-bad.txt": bad, "/スクリプト/bad.txt": bad, "/dev/null": bad };
    // The page's font cut short, as a broken download or a bad copy leaves it.
    const cutFont = readFileSync(join(opts.web, "nupureo-gothic.ttf")).subarray(0, 5000);
    // Levels: a good one, one with a kind there is none of, and a code with
    // one character changed in its middle.
    const { steps, stone, code } = levelFixtures();
    files["/levels/steps.toml"] = steps;
    files["/levels/stone.toml"] = stone;
    const middle = code.length >> 1;
    const damaged = code.slice(0, middle) + (code[middle] === "A" ? "B" : "A") + code.slice(middle + 1);
    // What the page says, in the address's terms: no option of the desktop
    // program and no file name the player never gave.
    const cases = [
      { what: "an unknown language", address: "?lang=fr",
        says: ["lang= takes en (English) or ja (Japanese), not 'fr'"] },
      { what: "an empty replay", address: "?replay=", says: ["replay= is empty"] },
      { what: "a replay that names a folder, with an invisible mark", address: "?replay=replays%E2%80%AE/",
        says: ["'replays\\u202e/' names a folder"] },
      { what: "a replay among the game's own files", address: "?replay=%E7%94%BB%E5%83%8F/tama.bmp",
        says: ["'画像/tama.bmp' names one of the game's own files"] },
      { what: "draws without a trace", address: "?replay=replays/clear.txt&draws=1",
        says: ["draws=1 adds the drawing calls to the trace", "add trace=1"] },
      { what: "unpaced live play", address: "?unpaced=1", says: ["unpaced=1 runs a replay", "add replay="] },
      { what: "a split timer's port that is none", address: "?splits=99999",
        says: ["splits= takes the port LiveSplit's WebSocket server listens on", "not '99999'"] },
      { what: "a replay by a name the game's files hold", address: "?replay=dev/null",
        says: ["'dev/null' cannot be kept under that name"] },
      { what: "a replay that is not there", address: "?replay=replays/missing.txt",
        says: ["'replays/missing.txt' did not load", "404"] },
      // The game's own message about a bad script names it as the address did.
      { what: "a bad script", address: "?replay=scripts/bad.txt", says: ["nupureo: scripts/bad.txt:2: unknown key 'x'"] },
      { what: "a bad script whose name starts with -", address: "?replay=-bad.txt",
        says: ["nupureo: -bad.txt:2: unknown key 'x'"] },
      { what: "a bad script by a roundabout name with a tab", address: "?replay=./scripts/../スクリプト/bad%09.txt",
        says: ["nupureo: ./scripts/../スクリプト/bad\\t.txt:2: unknown key 'x'"] },
      { what: "a page without its WebAssembly", address: "", missing: ["/nupureo.wasm"],
        says: ["The game's code (nupureo.wasm) did not load", "404", "serve the whole build-web folder"] },
      { what: "a page without its images", address: "", missing: ["/nupureo.data"],
        says: ["The game's images (nupureo.data) did not load", "404", "serve the whole build-web folder"] },
      { what: "a browser without WebAssembly", address: "", noWebAssembly: true, says: ["cannot run WebAssembly"] },
      { what: "a damaged font", address: "", font: cutFont,
        says: ["no usable font: '/fonts/nupureo-gothic.ttf' (Nupureo Gothic)", "reload the page"] },
      // A level the game refuses is the desktop's own line, the file named as the address names it.
      { what: "a level with a kind there is none of", address: "?level=levels/stone.toml",
        says: [desktopRefuses("levels/stone.toml", opts.work)], oneLine: true },
      { what: "an empty level", address: "?level=", says: ["level= is empty"] },
      { what: "a level that is not there", address: "?level=levels/missing.toml",
        says: ["The level's file 'levels/missing.toml' did not load", "404"] },
      { what: "a level among the game's own files", address: "?level=/%E7%94%BB%E5%83%8F/tama.bmp",
        says: ["level= '/画像/tama.bmp' names one of the game's own files, not a level's file"] },
      // Another site's, though it would answer: not even asked for.
      { what: "a level on another site", address: "?level={other}levels/steps.toml", notAsked: "/levels/steps.toml",
        says: ["is on another site (http://localhost:", "reads levels from its own site only"] },
      { what: "a level named twice", address: `?level=levels/steps.toml#level=${code}`,
        says: ["level= and #level= both name a level"] },
      { what: "an empty share code", address: "#level=", says: ["#level= is empty"] },
      { what: "a damaged share code", address: `#level=${damaged}`, oneLine: true,
        says: ["share code damaged or cut short", "copy the whole code again, or ask for the level's file"] },
      { what: "a file's name for a share code", address: "#level=levels/steps.toml", oneLine: true,
        says: ["#level= in the address: not a share code"] },
      { what: "the editor with the practice mode and a replay", address: "?edit=1&practice=1&replay=replays/clear.txt",
        says: ["edit=1 opens the level editor, which takes no practice=, replay=", "test-play (F5)"] },
      { what: "a level's stage 3", address: `?practice=1&stage=3#level=${code}`,
        says: ["stage=3 starts the practice mode where the original level's way into it ends", "leave stage= out"] },
    ];
    const missing = [];
    const asked = [];
    await withBrowser(async (browser, base) => {
      const other = base.replace("127.0.0.1", "localhost");
      for (const c of cases) {
        missing.splice(0, missing.length, ...(c.missing || []));
        asked.splice(0, asked.length);
        if (c.font) files["/nupureo-gothic.ttf"] = c.font;
        else delete files["/nupureo-gothic.ttf"];
        const page = await browser.newPage();
        const errors = [];
        page.on("pageerror", (error) => errors.push(String(error)));
        if (c.noWebAssembly) await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
        await page.goto(base + c.address.replace("{other}", other));
        const shown = await page.waitForFunction(() => !document.getElementById("message").hidden,
                                                 { timeout: 30_000 }).then(() => true, () => false);
        const text = await page.evaluate(() => document.getElementById("message").textContent);
        const running = await page.evaluate(() => window.nupureo.running || window.nupureo.trace.length > 0);
        const wrong = [];
        if (!shown) wrong.push("no message");
        for (const wanted of c.says) if (!text.includes(wanted)) wrong.push(`not ${JSON.stringify(wanted)}`);
        if (/--[a-z]/.test(text) || text.includes("/replay.txt")) wrong.push("names what the address does not");
        if (running) wrong.push("the game runs");
        if (c.oneLine && text.includes("\n")) wrong.push("more than one line");
        if (c.notAsked && asked.includes(c.notAsked)) wrong.push(`${c.notAsked} was asked for`);
        if (errors.length) wrong.push(`the page failed: ${errors.join(" ")}`);
        if (check(wrong.length === 0, `${c.what} (${c.address}): ${wrong.join("; ")}; the page says ${JSON.stringify(text)}`))
          console.log(`${c.what}: ${text.split("\n")[0]}`);
        await page.close();
      }
    }, { missing, files, asked });
  },

  async levels() {
    // levels/steps.toml played by the desktop: the page must give its trace
    // however the level reaches it. Its blocks, in the file's order, are
    // what the trace shows.
    const { stepsFile, steps, code } = levelFixtures();
    const script = "title_and_start.txt";
    const expectedFile = join(opts.work, "steps.jsonl");
    desktop(["--replay", join(opts.replays, script), "--level", stepsFile, "--trace", expectedFile, "--trace-draws"]);
    const expected = readFileSync(expectedFile, "utf8").split("\n");
    expected.pop();
    const blocks = [...steps.matchAll(/\[\[block\]\]\nkind = "[a-z-]+"\nx = (-?\d+)\ny = (-?\d+)/g)]
      .map((m) => `${m[1]},${m[2]}`).join(" ");
    const traced = JSON.parse(expected.at(-1)).game.blocks.map((b) => `${b.x},${b.y}`).join(" ");
    check(traced === blocks && blocks.split(" ").length === 10,
          `the desktop's trace of steps.toml has the blocks ${traced}, not the file's ${blocks}`);
    const replayed = `?replay=replays/${script}&trace=1&draws=1&unpaced=1`;
    // The page that ends up playing: the level, its title, its trace.
    const played = async (page, how) => {
      await page.waitForFunction(() => window.nupureo && window.nupureo.level !== null && window.nupureo.exitCode !== null,
                                 { timeout: 60_000 });
      const seen = await page.evaluate(() => ({ level: window.nupureo.level, code: window.nupureo.exitCode,
                                                caption: document.getElementById("caption").textContent,
                                                title: document.title, hash: location.hash }));
      const lines = await pageTrace(page);
      let first = -1;
      for (let i = 0; i < Math.max(lines.length, expected.length) && first < 0; ++i)
        if (lines[i] !== expected[i]) first = i;
      const wrong = [];
      if (seen.code !== 0) wrong.push(`the run ended with ${seen.code}`);
      if (first >= 0) wrong.push(`the trace differs from the desktop's from line ${first + 1}`);
      if (seen.level.code !== code) wrong.push(`the page's code is ${seen.level.code}, the desktop's ${code}`);
      if (seen.caption !== "Steps by nupureo" || seen.title !== "ヌプレオ - Steps by nupureo")
        wrong.push(`the caption says ${JSON.stringify(seen.caption)}, the title ${JSON.stringify(seen.title)}`);
      if (check(wrong.length === 0, `steps.toml ${how}: ${wrong.join("; ")}`))
        console.log(`steps.toml ${how}: ${lines.length} passes, the desktop's trace; captioned "${seen.caption}"`);
      return seen;
    };
    await withBrowser(async (browser, base) => {
      await browser.defaultBrowserContext().overridePermissions(new URL(base).origin,
                                                                ["clipboard-read", "clipboard-sanitized-write"]);
      // From the address: a file on the page's site.
      const { page } = await openPage(browser, `${base}${replayed}&level=levels/steps.toml`);
      await played(page, "from level=");
      // Its link, copied: the page's address with the level's code in the
      // fragment instead of level=.
      await page.click("#copy-link");
      await page.waitForFunction(() => document.getElementById("link-said").textContent.startsWith("Copied"),
                                 { timeout: 10_000 });
      const link = await page.evaluate(() => navigator.clipboard.readText());
      const url = new URL(link);
      check(url.hash === `#level=${code}` && !url.searchParams.has("level") && url.searchParams.get("replay") === `replays/${script}`,
            `copy link copied ${link}`);
      // Opened, it plays the same: #level=CODE.
      const linked = await openPage(browser, link);
      const seen = await played(linked.page, "from #level=CODE, the link copy link copied");
      // The clipboard refused: the link is selected in a field to copy by hand.
      await linked.page.evaluate(() => {
        navigator.clipboard.writeText = () => Promise.reject(new DOMException("not allowed", "NotAllowedError"));
      });
      await linked.page.click("#copy-link");
      const field = await linked.page.waitForFunction(() => {
        const f = document.getElementById("link");
        return !f.hidden && document.activeElement === f && f.selectionStart === 0 && f.selectionEnd === f.value.length &&
               document.getElementById("link-said").textContent.startsWith("Copy the link") && f.value;
      }, { timeout: 10_000 }).then((v) => v.jsonValue(), () => null);
      if (check(field === linked.page.url() && seen.hash === `#level=${code}`,
                `with the clipboard refused the field holds ${JSON.stringify(field)}, not ${linked.page.url()}`))
        console.log("copy link: the clipboard holds the address with #level=CODE; refused, the link is selected in a field");
      await page.close();
      await linked.page.close();

      // Dropped on the page playing the original, and picked with its button:
      // the page starts again with the level.
      const dropped = await openPage(browser, `${base}${replayed}`);
      await replayEnds(dropped.page);
      await dropped.page.evaluate((text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], "steps.toml"));
        const canvas = document.getElementById("canvas");
        for (const type of ["dragenter", "dragover", "drop"])
          canvas.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }, steps);
      await played(dropped.page, "dropped on the page");
      await dropped.page.close();
      const picked = await openPage(browser, `${base}${replayed}`);
      await replayEnds(picked.page);
      const [chooser] = await Promise.all([picked.page.waitForFileChooser({ timeout: 10_000 }),
                                           picked.page.click("#open-level-button")]);
      await chooser.accept([stepsFile]);
      await played(picked.page, "picked with \"play a level…\"");
      await picked.page.close();

      // A file that is no level, dropped during play: the game's line about
      // it over the game, which stands still, and nothing else changes; a
      // click goes back to the game.
      const said = desktopRefuses("stone.toml", join(opts.work, "levels"));
      const live = await openPage(browser, `${base}?trace=1`);
      await live.page.waitForFunction(() => window.nupureo.running && window.nupureo.trace.length > 0, { timeout: 30_000 });
      const address = live.page.url();
      await live.page.evaluate((text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], "stone.toml"));
        document.body.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }, readFileSync(join(opts.work, "levels", "stone.toml"), "utf8"));
      await live.page.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 10_000 });
      const count = () => live.page.evaluate(() => window.nupureo.trace.length);
      const stopped = await count();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const after = await live.page.evaluate(() => ({ text: document.getElementById("message").textContent,
                                                      level: window.nupureo.level, passes: window.nupureo.trace.length }));
      const wrong = [];
      if (after.text.split("\n")[0] !== said) wrong.push(`it says ${JSON.stringify(after.text)}, not ${JSON.stringify(said)}`);
      if (after.passes !== stopped) wrong.push(`the game ran ${after.passes - stopped} passes behind the message`);
      if (after.level !== null || live.page.url() !== address) wrong.push(`the page went to ${live.page.url()}`);
      await live.page.click("#message");
      const goesOn = await live.page.waitForFunction((n) => document.getElementById("message").hidden &&
                                                            window.nupureo.trace.length > n + 10, { timeout: 30_000 }, stopped)
        .then(() => true, () => false);
      if (!goesOn) wrong.push("a click on the message did not go back to the game");
      check(live.errors.length === 0, `the page failed: ${live.errors.join(" ")}`);
      if (check(wrong.length === 0, `stone.toml dropped: ${wrong.join("; ")}`))
        console.log(`stone.toml dropped: "${said}" over the game, which stands still until clicked`);
      await live.page.close();

      // A page smaller than the game: the caption, the canvas and the footer
      // all in sight, the canvas's corner on a whole CSS pixel (the mouse).
      const small = await openPage(browser, `${base}?level=levels/steps.toml`, { width: 400, height: 300 });
      await small.page.waitForFunction(() => window.nupureo.level !== null, { timeout: 30_000 });
      const { fits, box } = await smallLayout(small.page, { width: 400, height: 300 });
      if (check(fits, `in a 400x300 page the caption, canvas and footer are ${JSON.stringify(box)}`))
        console.log(`400x300 with a level: the caption above a ${Math.round(box.canvas.width)}x${Math.round(box.canvas.height)} canvas, all in sight`);
      await small.page.close();
    }, { files: { "/levels/steps.toml": steps } });
  },

  async data() {
    // A bests.json as the game writes it: it must come back as it went.
    const bests = JSON.stringify({ format: 1, game: "web test", best: { splits: [0, 3000, 7000], total: 9000 },
                                   segments: [2500, 4000, 2000], recording: null }, null, 2) + "\n";
    // What /data holds as the game starts: read as the runtime calls the page
    // back to start it, after every run dependency (the font, the images) is met.
    const noteDataAtStart = () => {
      let module;
      Object.defineProperty(window, "Module", {
        configurable: true,
        get: () => module,
        set: (value) => {
          module = value;
          const started = value.onRuntimeInitialized;
          value.onRuntimeInitialized = () => {
            try {
              window.dataAtStart = new TextDecoder().decode(value.FS_readFile("/data/bests.json"));
            } catch {
              window.dataAtStart = null;
            }
            started();
          };
        },
      });
    };
    const started = (page) => page.waitForFunction(() => window.nupureo.running && window.nupureo.trace.length > 0,
                                                   { timeout: 30_000 }).then(() => true, () => false);
    await withBrowser(async (browser, base) => {
      const page = await browser.newPage();
      const errors = [];
      const consoleErrors = [];
      page.on("pageerror", (error) => errors.push(String(error)));
      page.on("console", (line) => { if (isPageError(line)) consoleErrors.push(line.text()); });
      await page.evaluateOnNewDocument(noteDataAtStart);
      await page.goto(`${base}?trace=1`);
      check(await started(page), "the page did not start the game");
      check(await page.evaluate(() => window.dataAtStart === null), "a new browser's /data already holds bests.json");
      check(await page.evaluate(() => window.nupureo.dataKept), "the page does not keep /data in IndexedDB");
      // Written into /data as the game writes, then saved as the game has it saved.
      await page.evaluate((text) => {
        Module.FS_createDataFile("/data", "bests.json", text, true, true, false);
        Module.nupureoDataWritten();
      }, bests);
      const saved = await page.waitForFunction(() => window.nupureo.dataSaves >= 1, { timeout: 30_000 })
        .then(() => true, () => false);
      check(saved, "the page never finished saving /data");
      // In the browser's own storage, where the next visit finds it.
      const stored = (await storedRecords(page))["bests.json"];
      check(stored === bests, `IndexedDB holds ${JSON.stringify(stored)} for /data/bests.json, not what was saved`);
      await page.reload();
      check(await started(page), "the reloaded page did not start the game");
      const atStart = await page.evaluate(() => window.dataAtStart);
      check(atStart === bests, `after a reload the game starts with ${JSON.stringify(atStart)} in /data/bests.json`);
      check(errors.length === 0 && consoleErrors.length === 0,
            `the page failed: ${errors.join(" ")} ${consoleErrors.join(" ")}`);
      if (failures.length === 0)
        console.log("/data/bests.json, saved after the game's write, is in IndexedDB and in /data as the " +
                    "reloaded game starts");

      // The game takes its best from there: in the practice mode the timer
      // shows the best's total ("goal best 2:30.00", dim grey, top right).
      const bestLinePixels = (p) => p.waitForFunction(() => window.nupureo.trace.length > 30, { timeout: 30_000 })
        .then(() => p.evaluate(() => {
          const { data } = document.getElementById("canvas").getContext("2d").getImageData(440, 58, 200, 14);
          let grey = 0;
          for (let i = 0; i < data.length; i += 4) if (data[i] === 110 && data[i + 1] === 110 && data[i + 2] === 110) ++grey;
          return grey;
        }));
      await page.goto(`${base}?trace=1&practice=1`);
      check(await started(page), "the page with ?practice=1 did not start the game");
      const withBest = await bestLinePixels(page);
      check(withBest > 40, `in the practice mode the timer shows no best (${withBest} pixels of its line)`);
      // A damaged bests.json, 150 000 '[' (read without recursion, so no
      // overflow of the page's stack), is put aside by the game, and that is
      // left too (in a browser profile of its own: the game's files are its to change).
      const other = await browser.createBrowserContext();
      const damaged = await other.newPage();
      const pageSaid = [];
      damaged.on("console", (line) => pageSaid.push(line.text()));
      await damaged.goto(`${base}?trace=1`);
      check(await started(damaged), "the page did not start the game");
      await damaged.evaluate(() => {
        Module.FS_createDataFile("/data", "bests.json", "[".repeat(150000), true, true, false);
        Module.nupureoDataWritten();
      });
      await damaged.waitForFunction(() => window.nupureo.dataSaves >= 1, { timeout: 30_000 });
      const exists = (p, path) => p.evaluate((name) => {
        try {
          Module.FS_readFile(name);
          return true;
        } catch {
          return false;
        }
      }, path);
      await damaged.goto(`${base}?trace=1&practice=1`);
      check(await started(damaged), "the page with a damaged bests.json did not start the game");
      const asideSaved = await damaged.waitForFunction(() => window.nupureo.dataSaves >= 1, { timeout: 30_000 })
        .then(() => true, () => false);
      const putAsideSaid = pageSaid.filter((line) => line.includes("bests.json") && line.includes("put aside"));
      check(asideSaved && putAsideSaid.length === 1 && (await exists(damaged, "/data/bests.json.bad")),
            `a damaged bests.json: saved ${asideSaved}, the page said ${JSON.stringify(pageSaid)}`);
      await damaged.reload();
      check(await started(damaged), "the page did not start the game after putting bests.json aside");
      const noBest = await bestLinePixels(damaged);
      check(noBest === 0, `with no best kept the timer's best line has ${noBest} pixels of its grey`);
      const left = { bad: await exists(damaged, "/data/bests.json.bad"), bests: await exists(damaged, "/data/bests.json") };
      check(left.bad && !left.bests, `after a reload /data holds ${JSON.stringify(left)}: the putting aside was not left`);
      await other.close();
      if (failures.length === 0)
        console.log(`the reloaded page's timer shows the kept best (${withBest} pixels); a damaged bests.json ` +
                    `is put aside, said once (${putAsideSaid[0]}), and that too survives a reload`);
      await page.close();

      // Storage turned off: the game plays, a run reaches its goal, and the
      // page says once that nothing is kept; the timer never shows the best
      // that would not last.
      const walking = `${base}?trace=1&timer=1&level=levels/walk.toml`;
      const closed = await browser.newPage();
      const said = [];
      closed.on("pageerror", (error) => said.push(String(error)));
      closed.on("console", (line) => { if (isPageError(line)) said.push(line.text()); });
      await closed.evaluateOnNewDocument(() => {
        Object.defineProperty(window, "indexedDB", { configurable: true, get: () => undefined });
      });
      await closed.goto(walking);
      check(await started(closed), "without IndexedDB the page did not start the game");
      await walkRun(closed);
      const kept = await closed.evaluate(() => ({ kept: window.nupureo.dataKept, saves: window.nupureo.dataSaves }));
      check(!kept.kept && kept.saves === 0, `without IndexedDB the page says ${JSON.stringify(kept)}`);
      const unkeptLine = await bestLine(closed);
      const told = said.length === 1 && said[0].includes("nothing is kept") && said[0].includes("IndexedDB");
      if (check(told && unkeptLine === "",
                `without IndexedDB the page says ${JSON.stringify(said)}; after a run the best line has ${pixelsOf(unkeptLine)}`))
        console.log(`without IndexedDB the game plays and a run shows no best; the page says: ${said[0]}`);
      await closed.close();

      // The quota reached as a run's best is written (a put refused, as the
      // browser refuses it): said once, play goes on, no best shown, and
      // nothing more is written.
      const full = await browser.createBrowserContext();
      const quota = await full.newPage();
      const quotaSaid = [];
      quota.on("pageerror", (error) => quotaSaid.push(String(error)));
      quota.on("console", (line) => { if (isPageError(line)) quotaSaid.push(line.text()); });
      await quota.evaluateOnNewDocument(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          if (window.quotaReached) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
          return put.apply(this, args);
        };
      });
      await quota.goto(walking);
      check(await started(quota), "the page did not start the game");
      await quota.evaluate(() => (window.quotaReached = true));
      await walkRun(quota);
      const refusedLine = await bestLine(quota);
      const refused = await quota.evaluate(() => ({ kept: window.nupureo.dataKept, saves: window.nupureo.dataSaves }));
      // A second run and a write of the page's own, after it: nothing tried, nothing said.
      await walkRun(quota, { early: true });
      const afterLine = await bestLine(quota);
      await quota.evaluate(() => {
        Module.FS_writeFile("/data/later.txt", "later");
        Module.nupureoDataWritten();
      });
      await passesGo(quota, 10);
      const after = await quota.evaluate(() => ({ saves: window.nupureo.dataSaves, shown: window.nupureo.shown }));
      const records = await storedRecords(quota);
      const quotaTold = quotaSaid.length === 1 && quotaSaid[0].includes("QuotaExceededError") &&
                        quotaSaid[0].includes("nothing is kept");
      if (check(quotaTold && !refused.kept && refused.saves === 1 && after.saves === 1 && refusedLine === "" &&
                afterLine === "" && !Object.keys(records).some((key) => key.startsWith("levels/")) &&
                !("later.txt" in records),
                `with the quota reached the page says ${JSON.stringify(quotaSaid)}, keeps ${JSON.stringify(refused)} ` +
                `then ${JSON.stringify(after)}; the best line shows ${pixelsOf(refusedLine)}, then ` +
                `${pixelsOf(afterLine)}; the store holds ${Object.keys(records)}`))
        console.log(`the quota reached: two runs to the goal played, no best shown, said once: ${quotaSaid[0]}`);
      await full.close();

      // A browser the page as it was kept /data in (Emscripten's IDBFS,
      // old_store.json, made by that page): taken in once, its best shown.
      const upgraded = await browser.createBrowserContext();
      const visitor = await upgraded.newPage();
      const old = JSON.parse(readFileSync(join(here, "old_store.json"), "utf8"));
      await visitor.goto(`${base}blank`);
      const putOld = (records) => visitor.evaluate((store, list) => new Promise((resolve, reject) => {
        const open = indexedDB.open("/data", store.version);
        open.onupgradeneeded = () => {
          open.result.createObjectStore(store.store).createIndex(store.index[0], store.index[0], { unique: false });
        };
        open.onsuccess = () => {
          const db = open.result;
          const transaction = db.transaction(store.store, "readwrite");
          for (const record of list) {
            const value = { timestamp: new Date(record.timestamp), mode: record.mode };
            if (record.contents !== undefined) {
              const bytes = new TextEncoder().encode(record.contents);
              value.contents = record.type === "Int8Array" ? new Int8Array(bytes.buffer) : bytes;
            }
            transaction.objectStore(store.store).put(value, record.key);
          }
          transaction.oncomplete = () => {
            db.close();
            resolve();
          };
          transaction.onabort = () => reject(transaction.error);
        };
      }), old, records);
      await putOld(old.records);
      await visitor.goto(`${base}?timer=1&level=levels/walk.toml`);
      await visitor.waitForFunction(() => window.nupureo.running && window.nupureo.dataKept, { timeout: 30_000 });
      const oldFiles = old.records.filter((record) => record.contents !== undefined);
      const takenIn = await storedRecords(visitor);
      const missing = [];
      for (const record of oldFiles) {
        const key = record.key.slice("/data/".length);
        if (takenIn[key] !== record.contents || (await fileInPage(visitor, record.key)) !== record.contents) missing.push(key);
      }
      const oldLine = await bestLine(visitor);
      // Read once: what the old store holds later is not taken in again.
      const bestsKey = oldFiles.find((record) => record.key.endsWith("/bests.json")).key;
      await putOld([{ ...old.records.find((record) => record.key === bestsKey), contents: "{}" }]);
      await visitor.reload();
      await visitor.waitForFunction(() => window.nupureo.running && window.nupureo.dataKept, { timeout: 30_000 });
      const again = (await storedRecords(visitor))[bestsKey.slice("/data/".length)];
      if (check(missing.length === 0 && oldLine !== "" && !oldLine.includes("y") &&
                again === oldFiles.find((record) => record.key === bestsKey).contents,
                `from the old store ${missing.join(", ") || "every file"} came wrong; the best line shows ` +
                `${pixelsOf(oldLine)}; after the old store changed its bests.json is ${JSON.stringify(again)}`))
        console.log(`the old page's store taken in once: ${oldFiles.length} files, the timer shows its best`);
      await upgraded.close();
    }, { files: { "/levels/walk.toml": walkLevel, "/blank": "" } });
  },

  async tabs() {
    await withBrowser(async (browser, base) => {
      const said = {};
      const open = async (name, beforeLoad = null) => {
        const page = await browser.newPage();
        await page.setViewport({ width: 800, height: 640 });
        said[name] = [];
        page.on("pageerror", (error) => said[name].push(String(error)));
        page.on("console", (line) => { if (isPageError(line)) said[name].push(line.text()); });
        if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
        await page.goto(`${base}?timer=1&level=levels/walk.toml`);
        await page.waitForFunction(() => window.nupureo.running && window.nupureo.dataKept, { timeout: 30_000 });
        return page;
      };
      // Opened before any best: B hears no other tab and tells none (a
      // browser without BroadcastChannel), so what keeps A's best there is
      // the merge of its own write alone; C is told.
      const b = await open("B", () => {
        delete window.BroadcastChannel;
      });
      const c = await open("C");
      const cBefore = await bestLine(c);
      const a = await open("A");
      await walkRun(a, { wait: 30 });
      const kept = await storedRecords(a);
      const key = Object.keys(kept).find((name) => /^levels\/[0-9a-f]{16}\/bests\.json$/.test(name));
      if (!check(key !== undefined, `A's run kept no level's bests.json: the store holds ${Object.keys(kept)}`)) return;
      const run = key.replace(/bests\.json$/, "best-run.txt");
      const totalOf = (text) => JSON.parse(text).best.total;

      // B finishes a slower run and writes its own best, unaware of A's.
      await b.evaluate((path) => {
        const told = Module.nupureoDataWritten;
        window.written = [];
        Module.nupureoDataWritten = () => {
          try {
            window.written.push(new TextDecoder().decode(Module.FS_readFile(path)));
          } catch {}
          told();
        };
      }, "/data/" + key);
      await walkRun(b, { wait: 300 });
      const bWrote = await b.evaluate(() => window.written);
      const afterB = await storedRecords(b);
      const bHas = { bests: await fileInPage(b, "/data/" + key), run: await fileInPage(b, "/data/" + run) };
      if (check(bWrote.length > 0 && totalOf(bWrote[0]) > totalOf(kept[key]) && afterB[key] === kept[key] &&
                afterB[run] === kept[run] && bHas.bests === kept[key] && bHas.run === kept[run],
                `A kept a best of ${totalOf(kept[key])} passes; B wrote ${JSON.stringify(bWrote)}, after which the ` +
                `store holds ${JSON.stringify(afterB[key])} and B's /data ${JSON.stringify(bHas.bests)}`))
        console.log(`A's best (${totalOf(kept[key])} passes) and its recording survive B, opened before it, ` +
                    `writing its slower run's (${totalOf(bWrote[0])} passes); B's /data holds A's`);

      // Both show it: the best line of B's timer, of C's (told) and of A's
      // in its next play, where "a personal best!" gives way to the best's time.
      const bLine = await bestLine(b);
      const cLine = await bestLine(c);
      await inFront(a);
      await a.keyboard.down("Enter");
      await passesGo(a, 3);
      await a.keyboard.up("Enter");
      const aLine = await bestLine(a);
      if (check(cBefore === "" && aLine !== "" && !aLine.includes("y") && bLine === aLine && cLine === aLine,
                `the best lines: C before A's best ${pixelsOf(cBefore)}; A ${pixelsOf(aLine)}, B ` +
                `${pixelsOf(bLine)} (${bLine === aLine ? "" : "not "}A's), C ${pixelsOf(cLine)} ` +
                `(${cLine === aLine ? "" : "not "}A's)`))
        console.log("A's, B's and C's timers show A's best, which C did not before it");

      // A damaged record, put by a tab that told none, met by A's next best
      // (D held from before Enter: the fastest run): set aside once, said in
      // A alone, and A's kept; C, told, and a page opened later say nothing.
      const damaged = "[".repeat(1000);
      await putRecord(a, key, damaged);
      await walkRun(a, { early: true });
      await dataSettled(c);
      const afterDamage = await storedRecords(a);
      const d = await open("D");
      await bestLine(d);
      const asideSaid = (name) => said[name].filter((line) => line.includes("put aside"));
      const asides = Object.keys(afterDamage).filter((name) => name.startsWith(key + ".bad"));
      if (check(asides.length === 1 && afterDamage[key + ".bad"] === damaged &&
                totalOf(afterDamage[key]) < totalOf(kept[key]) && asideSaid("A").length === 1 &&
                asideSaid("A")[0].includes(`/data/${key}.bad`) && asideSaid("C").length === 0 &&
                asideSaid("D").length === 0 && (await fileInPage(c, `/data/${key}.bad`)) === damaged &&
                (await fileInPage(d, `/data/${key}.bad`)) === damaged,
                `after a damaged record met A's best the store holds ${JSON.stringify(asides)} beside ` +
                `${JSON.stringify(afterDamage[key])}; A said ${JSON.stringify(said.A)}, C ${JSON.stringify(said.C)}, ` +
                `D ${JSON.stringify(said.D)}`))
        console.log(`a damaged record met by a write is set aside once, said once: ${asideSaid("A")[0]}`);
      const others = Object.entries(said).filter(([name, lines]) => lines.length !== asideSaid(name).length);
      check(others.length === 0, `the pages said ${JSON.stringify(said)}`);
    }, { files: { "/levels/walk.toml": walkLevel } });
  },

  async editor() {
    const { steps, code: stepsCode } = levelFixtures();
    const downloads = join(opts.work, "downloads");
    mkdirSync(downloads, { recursive: true });
    const failed = [];
    await withBrowser(async (browser, base) => {
      await browser.defaultBrowserContext().overridePermissions(new URL(base).origin,
                                                                ["clipboard-read", "clipboard-sanitized-write"]);
      // The pages' downloads land in the work folder, each under its id.
      const cdp = await browser.target().createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: downloads, eventsEnabled: true });
      const names = {};
      cdp.on("Browser.downloadWillBegin", (event) => { names[event.guid] = event.suggestedFilename; });
      const download = (page) => new Promise((resolve, reject) => {
        const progress = (event) => {
          if (event.state === "inProgress") return;
          clearTimeout(timer);
          cdp.off("Browser.downloadProgress", progress);
          if (event.state !== "completed") {
            reject(new Error(`the download was ${event.state}`));
            return;
          }
          const file = join(downloads, event.guid);
          resolve({ name: names[event.guid], file, text: readFileSync(file, "utf8") });
        };
        const timer = setTimeout(() => {
          cdp.off("Browser.downloadProgress", progress);
          reject(new Error("\"download the level\" gave no download"));
        }, 30_000);
        cdp.on("Browser.downloadProgress", progress);
        page.click("#download-level").catch(reject);
      });

      // The editor's page, once it draws; `then` navigates it when given.
      const open = async (address, viewport = { width: 800, height: 640 }) => {
        const page = await browser.newPage();
        await page.setViewport(viewport);
        page.on("pageerror", (error) => failed.push(String(error)));
        page.on("console", (line) => { if (isPageError(line)) failed.push(line.text()); });
        await page.goto(base + address);
        await ready(page);
        return page;
      };
      const ready = (page) => page.waitForFunction(() => window.nupureo.editor !== null && window.nupureo.shown >= 0,
                                                   { timeout: 30_000 });
      const seen = (page) => page.evaluate(() => ({ ...window.nupureo.editor, title: document.title,
                                                    caption: document.getElementById("caption").textContent,
                                                    said: document.getElementById("link-said").textContent }));
      // The editor takes its input a frame at a time: each step is given
      // frames to be seen before the next.
      const frames = async (page, n = 3) => {
        const at = await page.evaluate(() => window.nupureo.shown);
        await page.waitForFunction((end) => window.nupureo.shown >= end, { timeout: 30_000 }, at + n);
      };
      const click = async (page, x, y) => {
        await page.focus("#canvas");
        const box = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().toJSON());
        const scale = box.width / 640;
        await page.mouse.move(box.x + (x + 0.5) * scale, box.y + (y + 0.5) * scale);
        await frames(page);
        await page.mouse.down();
        await frames(page);
        await page.mouse.up();
        await frames(page);
      };
      const keys = async (page, ...chord) => {
        await page.focus("#canvas");
        for (const key of chord) await page.keyboard.down(key);
        for (const key of [...chord].reverse()) await page.keyboard.up(key);
        await frames(page);
      };
      const fileIn = (page, path) => page.evaluate((name) => {
        try {
          return new TextDecoder().decode(Module.FS_readFile(name));
        } catch {
          return null;
        }
      }, path);
      // A file as the browser's IndexedDB holds it, once `wanted` accepts it.
      const stored = async (page, path, wanted) => {
        for (const since = Date.now(); Date.now() - since < 30_000;) {
          const text = (await storedRecords(page))[path.slice("/data/".length)];
          if (text !== undefined && wanted(text)) return true;
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        return false;
      };
      const firstX = (text) => Number((text.match(/\[\[block\]\]\nkind = "[a-z-]+"\nx = (-?\d+)/) || [])[1]);

      // The original's edit: nothing saved to download yet; then a pale block
      // from the palette's first item (top left) at (300, 300), saved.
      let page = await open("?edit=1");
      const first = await seen(page);
      const original = "ヌプレオ";
      check(first.path === "/data/editor/edited.toml" && first.caption === `Level editor: ${original}` &&
            first.title === `ヌプレオ - level editor: ${original}`,
            `?edit=1 opens ${JSON.stringify(first)}`);
      await page.click("#download-level");
      check((await seen(page)).said.startsWith("Nothing saved yet"),
            `before a save "download the level" says ${JSON.stringify((await seen(page)).said)}`);
      await click(page, 20, 6);
      await click(page, 300, 300);
      await keys(page, "Control", "KeyS");
      const saved = await fileIn(page, first.path);
      check(saved !== null && blocksIn(saved) === 15 && blocksAt(saved, 300, 300) === 1,
            `Ctrl+S after a block placed at (300, 300) saved ${JSON.stringify(saved)}`);
      // Downloaded: the saved file, a level the desktop program reads, whose
      // code the copied link carries.
      const got = await download(page);
      const shared = game(["--share-code", got.file]);
      check(got.text === saved && got.name === `${original}.toml` && shared.status === 0,
            `the download ${got.name} holds ${JSON.stringify(got.text)}; --share-code says ${shared.status} ${shared.stderr}`);
      check((await seen(page)).said === `Downloaded ${original}.toml, as saved.`,
            `after the download the page says ${JSON.stringify((await seen(page)).said)}`);
      await page.click("#copy-link");
      await page.waitForFunction(() => document.getElementById("link-said").textContent.startsWith("Copied"),
                                 { timeout: 10_000 });
      const link = new URL(await page.evaluate(() => navigator.clipboard.readText()));
      if (check(link.hash === `#level=${shared.stdout.trim()}` && !link.searchParams.has("edit"),
                `copy link copied ${link}, not the saved level's link to play it`))
        console.log(`?edit=1: a block placed with the mouse, saved with Ctrl+S, downloaded as ${got.name} ` +
                    "(the desktop reads it), its link copied to play it");

      // A change not saved: the download is the level as saved, and says so;
      // the change is in the recovery file, in IndexedDB.
      await click(page, 20, 6);
      await click(page, 400, 300);
      const before = await download(page);
      const said = (await seen(page)).said;
      check(before.text === saved && said.includes("as last saved") && said.includes("Ctrl+S"),
            `with a change unsaved the download holds ${JSON.stringify(before.text)} and the page says ${JSON.stringify(said)}`);
      const recovery = first.path + ".recovery";
      check(await stored(page, recovery, (text) => blocksAt(text, 400, 300) === 1 && blocksAt(text, 300, 300) === 1),
            "the unsaved block never reached the recovery file in IndexedDB");

      // Reloaded, which asks first as closing the window does (the reload
      // cannot end while the question is open): the level as saved, and the
      // editor offers the change; taken up ("take them up", the question's
      // first choice) and saved.
      let asked = "nothing";
      const answer = (dialog) => {
        asked = `a ${dialog.type()} dialog`;
        dialog.accept();
      };
      page.once("dialog", answer);
      await page.reload();
      page.off("dialog", answer);
      check(asked === "a beforeunload dialog", `a reload with a change unsaved asked ${asked}`);
      await ready(page);
      const reloaded = await fileIn(page, first.path);
      check(reloaded === saved, `after a reload /data holds ${JSON.stringify(reloaded)} as the edited level`);
      await click(page, 320, (480 - 4 * 14) / 2 + 2 * 14 + 7);
      await keys(page, "Control", "KeyS");
      const recovered = await fileIn(page, first.path);
      const left = await fileIn(page, recovery);
      if (check(recovered !== null && blocksAt(recovered, 400, 300) === 1 && blocksAt(recovered, 300, 300) === 1 && left === null,
                `the recovery taken up after a reload and saved gives ${JSON.stringify(recovered)}, recovery ${JSON.stringify(left)}`))
        console.log("a reload keeps the saved level, and the change not saved as the recovery the editor offers");
      await page.close();

      // A level given in the address opens an edit of its own, made from it;
      // edited and saved, it is what opens the next time that level is given,
      // here by dropping its file on the editor, and the original's edit stays.
      page = await open(`?edit=1#level=${stepsCode}`);
      const given = await seen(page);
      const made = await fileIn(page, given.path);
      check(/^\/data\/editor\/[0-9a-f]{16}\.toml$/.test(given.path) && given.caption === "Level editor: Steps by nupureo" &&
            made !== null && blocksIn(made) === blocksIn(steps) && firstX(made) === firstX(steps),
            `?edit=1#level= with steps.toml's code opens ${JSON.stringify(given)}, its file ${JSON.stringify(made)}`);
      await keys(page, "Control", "KeyA");
      await keys(page, "ArrowRight");
      await keys(page, "Control", "KeyS");
      const moved = await fileIn(page, given.path);
      check(firstX(moved) === firstX(steps) + 1, `Ctrl+A, Right and Ctrl+S saved ${JSON.stringify(moved)}`);
      await page.close();
      page = await open("?edit=1");
      await Promise.all([page.waitForNavigation({ timeout: 30_000 }), page.evaluate((text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], "steps.toml"));
        document.body.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }, steps)]);
      await ready(page);
      const again = await seen(page);
      const kept = await fileIn(page, again.path);
      const apart = await fileIn(page, first.path);
      if (check(again.path === given.path && new URL(page.url()).hash === `#level=${stepsCode}` &&
                new URL(page.url()).searchParams.get("edit") === "1" && kept === moved && apart === recovered,
                `steps.toml dropped on the editor opens ${again.path} at ${page.url()}, holding ${JSON.stringify(kept)}; ` +
                `the original's edit holds ${JSON.stringify(apart)}`))
        console.log(`a level given opens its own edit (${given.path}), kept as saved when it is given again, ` +
                    "dropped on the page; the original's edit stays apart");
      await page.close();

      // Its file in the address opens the same edit, and the other language
      // edits that level too.
      page = await open("?edit=1&level=levels/steps.toml");
      const byFile = await seen(page);
      const other = new URL(await page.evaluate(() => document.querySelector("a.lang[href*='lang=en']").href));
      if (check(byFile.path === given.path && other.searchParams.get("edit") === "1" &&
                other.searchParams.get("level") === "levels/steps.toml",
                `?edit=1&level=levels/steps.toml opens ${byFile.path}, its English link ${other}`))
        console.log("?level=FILE opens the edit its code opens; the other language's link edits it too");

      // The editor's keys are its own, F1, F5 and Tab (the stage shown) among
      // them; the browser's stay the browser's.
      await page.evaluate(() => {
        window.keysSeen = [];
        window.addEventListener("keydown", (event) => {
          window.keysSeen.push({ code: event.code, ctrl: event.ctrlKey, kept: event.defaultPrevented });
          event.preventDefault();  // the browser does not reload under the test
        });
      });
      const editors = [["F1"], ["Tab"], ["Control", "KeyZ"], ["Control", "KeyS"], ["F5"], ["Escape"]];
      const browsers = [["Control", "KeyR"], ["F11"], ["Alt", "ArrowLeft"]];
      for (const chord of [...browsers, ...editors]) {
        await page.focus("#canvas");
        for (const key of chord) await page.keyboard.down(key);
        for (const key of [...chord].reverse()) await page.keyboard.up(key);
      }
      const keyed = await page.evaluate(() => window.keysSeen);
      const keptOf = (chord) => {
        const down = keyed.find((e) => e.code === chord.at(-1) && e.ctrl === chord.includes("Control"));
        return down ? down.kept : null;
      };
      const wrong = [...editors.filter((c) => keptOf(c) !== true), ...browsers.filter((c) => keptOf(c) !== false)];
      if (check(wrong.length === 0, `in the editor ${wrong.map((c) => c.join("+")).join(", ")} went the wrong way: ` +
                                    JSON.stringify(keyed)))
        console.log(`the editor keeps ${editors.map((c) => c.join("+")).join(", ")}; the browser keeps ` +
                    browsers.map((c) => c.join("+")).join(", "));
      await page.close();

      // A page smaller than the game: the caption with its buttons, the canvas and the editor's line in sight.
      page = await open("?edit=1", { width: 400, height: 300 });
      const { fits, box } = await smallLayout(page, { width: 400, height: 300 });
      if (check(fits, `in a 400x300 page the editor's caption, canvas and footer are ${JSON.stringify(box)}`))
        console.log(`400x300 with the editor: the caption above a ${Math.round(box.canvas.width)}x${Math.round(box.canvas.height)} canvas, all in sight`);
      await page.close();

      // A drag moves the block at (400, 300) a pixel a frame for 60 frames:
      // the recovery file is written at most about once a second meanwhile,
      // not on every frame, and as the drag ends, the block where it ended.
      page = await open("?edit=1");
      await page.focus("#canvas");
      const canvasBox = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().toJSON());
      const at = (x, y) => [canvasBox.x + (x + 0.5) * (canvasBox.width / 640), canvasBox.y + (y + 0.5) * (canvasBox.width / 640)];
      await page.mouse.move(...at(400, 300));
      await frames(page);
      const writesBefore = await page.evaluate(() => window.nupureo.dataWrites);
      const dragStart = Date.now();
      await page.mouse.down();
      await frames(page, 1);
      for (let step = 1; step <= 60; ++step) {
        await page.mouse.move(...at(400 + step, 300));
        await frames(page, 1);
      }
      await page.mouse.up();
      const dragSeconds = (Date.now() - dragStart) / 1000;
      await frames(page);
      const dragWrites = (await page.evaluate(() => window.nupureo.dataWrites)) - writesBefore;
      const landed = await stored(page, recovery, (text) => blocksAt(text, 460, 300) === 1 && blocksAt(text, 400, 300) === 0);
      if (check(landed && dragWrites >= 1 && dragWrites <= Math.ceil(dragSeconds) + 2,
                `a drag of 60 frames in ${dragSeconds.toFixed(1)} s wrote /data ${dragWrites} times; the recovery ` +
                `${landed ? "holds" : "never held"} the block where the drag ended`))
        console.log(`a drag of 60 frames (${dragSeconds.toFixed(1)} s) wrote the recovery file ${dragWrites} times, ` +
                    "the last as it ended");
      await page.close();
    }, { files: { "/levels/steps.toml": steps } });
    check(failed.length === 0, `the editor's pages failed: ${failed.join(" ")}`);
  },

  async gamepad() {
    await withBrowser(async (browser, base) => {
      const page = await browser.newPage();
      await page.setViewport({ width: 800, height: 640 });
      const errors = [];
      page.on("pageerror", (error) => errors.push(String(error)));
      // A standard-mapping pad, as a browser gives one: the test sets its
      // buttons and axes, and each change gets a new timestamp.
      await page.evaluateOnNewDocument(() => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        const pad = { id: "test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                      timestamp: 1, axes: [0, 0, 0, 0], buttons };
        window.testPad = {
          set(button, down) {
            pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
            pad.timestamp += 1;
          },
          axis(axis, value) {
            pad.axes[axis] = value;
            pad.timestamp += 1;
          },
        };
        navigator.getGamepads = () => [pad, null, null, null];
        window.addEventListener("load", () => {
          const event = new Event("gamepadconnected");
          event.gamepad = pad;
          window.dispatchEvent(event);
        });
      });
      await page.goto(`${base}?trace=1`);
      await page.waitForFunction(() => window.nupureo.running && window.nupureo.trace.length > 5, { timeout: 30_000 });
      check(await page.evaluate(() => !document.getElementById("gamepad-keys").hidden),
            "with a gamepad there the page does not list its buttons");
      const last = () => page.evaluate(() => JSON.parse(window.nupureo.trace.at(-1)));
      const until = (what, test, timeout = 10_000) =>
        page.waitForFunction(test, { timeout }).then(() => true, () => check(false, `the pad: ${what} never came`));
      const button = (b, down) => page.evaluate((b, down) => window.testPad.set(b, down), b, down);
      const axis = (a, v) => page.evaluate((a, v) => window.testPad.axis(a, v), a, v);
      // Start (button 9) is Enter: play starts.
      await button(9, true);
      await until("play after Start", () => JSON.parse(window.nupureo.trace.at(-1)).mode === 0);
      await button(9, false);
      await until("the player on the ground", () => JSON.parse(window.nupureo.trace.at(-1)).game.player.onGround);
      // The d-pad's right (button 15) walks right.
      const x0 = (await last()).game.player.x;
      await button(15, true);
      await until("a walk to the right",
                  `JSON.parse(window.nupureo.trace.at(-1)).game.player.x >= ${x0 + 10}`);
      await button(15, false);
      // A (button 0) jumps: the player leaves the ground.
      await until("standing again", () => JSON.parse(window.nupureo.trace.at(-1)).game.player.onGround);
      await button(0, true);
      await until("a jump", () => !JSON.parse(window.nupureo.trace.at(-1)).game.player.onGround);
      await button(0, false);
      // The right stick full left (axis 2), from where the mouse left the
      // cursor: it moves 9 pixels a pass.
      const box = await (await page.$("#canvas")).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await until("the cursor under the mouse", () => JSON.parse(window.nupureo.trace.at(-1)).game.cursor.x === 320);
      const from = await page.evaluate(() => window.nupureo.trace.length - 1);
      await axis(2, -1);
      await page.waitForFunction((n) => window.nupureo.trace.length > n + 12, { timeout: 30_000 }, from);
      const lines = await page.evaluate((n) => window.nupureo.trace.slice(n, n + 12).map((l) => JSON.parse(l)), from);
      const steps = lines.slice(1).map((l, i) => l.game.cursor.x - lines[i].game.cursor.x);
      // The passes before the page's next look at the pad do not move it;
      // from the first that does, every pass moves it the same.
      const moving = steps.slice(steps.findIndex((d) => d !== 0));
      check(moving.length >= 5 && moving.every((d) => d === -9),
            `the right stick moved the cursor by ${steps.join(", ")} pixels a pass, not -9 ` +
            `(the cursor at ${lines.map((l) => l.game.cursor.x).join(", ")})`);
      await axis(2, 0);
      // The right trigger (button 7) drops a green block.
      await button(7, true);
      await until("a green block", () => JSON.parse(window.nupureo.trace.at(-1)).game.cursor.greens.some((g) => g.active));
      await button(7, false);
      check(errors.length === 0, `the page failed: ${errors.join(" ")}`);
      if (failures.length === 0)
        console.log("a standard pad through the Gamepad API: Start starts, the d-pad walks, A jumps, the right " +
                    `stick moves the cursor ${moving.join(", ")} pixels a pass, the right trigger drops a green block`);
      await page.close();
    });
  },

  async clip() {
    const replay = join(opts.replays, "clear.txt");
    const desktopClip = join(opts.work, "clear.webp");
    const made = game(["--clip", replay, desktopClip]);
    if (made.status !== 0) throw new Error(`${opts.game} --clip: exit ${made.status}\n${made.stderr}`);
    const last = 1016;  // the play-through's last pass, as the desktop shows it
    desktop(["--replay", replay, "--screenshot", `${last}:${join(opts.work, "last.png")}`]);
    const downloads = join(opts.work, "downloads");
    mkdirSync(downloads, { recursive: true });
    // Presses the button; the file downloaded, once the page says it is saved.
    const save = async (page, name) => {
      for (const file of readdirSync(downloads)) writeFileSync(join(downloads, file), "");
      await page.click("#save-clip");
      const ended = await page.waitForFunction(() => window.nupureo.clip, { timeout: 300_000 }).then(() => true, () => false);
      if (!check(ended, `${name}: "save a clip" made no clip in five minutes`)) return null;
      const clip = await page.evaluate(() => window.nupureo.clip);
      if (!check(!clip.error, `${name}: "save a clip" failed: ${clip.error}`)) return null;
      const file = join(downloads, clip.name);
      for (let i = 0; i < 100 && !(statSync(file, { throwIfNoEntry: false })?.size === clip.size); ++i)
        await new Promise((wait) => setTimeout(wait, 100));
      if (!check(statSync(file, { throwIfNoEntry: false })?.size === clip.size, `${name}: no ${clip.name} was downloaded`))
        return null;
      return readFileSync(file);
    };
    // The clip decoded by the browser itself: its pictures, how long it
    // lasts, and the last picture's pixels (RGBA).
    const decode = (page, bytes) => page.evaluate(async (base64) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const decoder = new ImageDecoder({ data, type: "image/webp" });
      await decoder.tracks.ready;
      const frames = decoder.tracks.selectedTrack.frameCount;
      let ms = 0, width = 0, rgba = null;
      for (let i = 0; i < frames; ++i) {
        const { image } = await decoder.decode({ frameIndex: i });
        ms += image.duration / 1000;
        width = image.displayWidth;
        if (i === frames - 1) {
          const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
          const context = canvas.getContext("2d");
          context.drawImage(image, 0, 0);
          const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
          let text = "";
          for (let p = 0; p < pixels.length; p += 8192) text += String.fromCharCode(...pixels.subarray(p, p + 8192));
          rgba = btoa(text);
        }
        image.close();
      }
      return { frames, ms, width, rgba };
    }, bytes.toString("base64"));
    await withBrowser(async (browser, base) => {
      const cdp = await browser.target().createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
      // Watching: the whole recording.
      const watched = await openPage(browser, `${base}?replay=replays/clear.txt&unpaced=1`);
      check((await replayEnds(watched.page)) === 0, "the page's play-through did not end well");
      const bytes = await save(watched.page, "watching clear.txt");
      if (bytes) {
        const same = bytes.equals(readFileSync(desktopClip));
        check(same, `the page's clip of clear.txt (${bytes.length} bytes) is not the desktop's --clip of it ` +
                    `(${statSync(desktopClip).size} bytes)`);
        const clip = await decode(watched.page, bytes);
        const reference = ppmPixels(join(opts.work, "last.png"));
        const web = Buffer.from(clip.rgba, "base64");
        let differing = 0;
        for (let i = 0; i < 640 * 480; ++i)
          for (let c = 0; c < 3; ++c) differing += web[i * 4 + c] !== reference[i * 3 + c] ? 1 : 0;
        check(clip.width === 640 && Math.abs(clip.ms - 16950) < 1,
              `the clip of clear.txt decodes to ${clip.width} pixels wide, ${clip.ms} ms, not 640 and 16950`);
        check(differing === 0, `the clip's last picture differs from the desktop's screenshot of pass ${last} in ${differing} values`);
        if (same && differing === 0)
          console.log(`watching clear.txt: the clip, ${bytes.length} bytes, is the desktop's --clip byte for byte; ` +
                      `${clip.frames} pictures, ${clip.ms} ms, the last the desktop's screenshot`);
      }
      check(watched.errors.length === 0, `watching: ${watched.errors.join(" ")}`);
      await watched.page.close();
      // Playing: the last ten seconds, while the game goes on.
      const { page, errors } = await openPage(browser, `${base}?trace=1`);
      await page.waitForFunction(() => window.nupureo.trace.length > 0, { timeout: 30_000 });
      await page.keyboard.press("Enter");
      await page.keyboard.down("d");
      await page.waitForFunction(() => window.nupureo.trace.length > 700, { timeout: 60_000 });
      const own = await save(page, "playing");
      await page.keyboard.up("d");
      if (own) {
        const clip = await decode(page, own);
        const passes = await page.evaluate(() => window.nupureo.trace.length);
        check(clip.width === 640 && Math.abs(clip.ms - 10_000) < 1,
              `the clip of one's own play decodes to ${clip.width} pixels wide, ${clip.ms} ms, not 640 and 10 000`);
        check(passes > 700, "the game stood still while the clip was made");
        console.log(`playing: the last ten seconds, ${own.length} bytes, ${clip.frames} pictures, ${clip.ms} ms`);
      }
      check(errors.length === 0, `playing: ${errors.join(" ")}`);
    });
  },

  async splits() {
    const script = readFileSync(join(opts.replays, "clear.txt"));
    // What the desktop tells LiveSplit's TCP server of the play-through: its
    // script comes through a named pipe, written once the connection is
    // there, so that the first pass has it (as the page's game starts once
    // its WebSocket has opened).
    const fifo = join(opts.work, "clear.fifo");
    rmSync(fifo, { force: true });
    check(spawnSync("mkfifo", [fifo]).status === 0, `mkfifo ${fifo} failed`);
    const pipe = openSync(fifo, "r+");  // read and write: opens whether or not the game has opened it yet
    const desktopTold = await new Promise((resolve, reject) => {
      const chunks = [];
      const server = createTcpServer((socket) => {
        writeSync(pipe, script);
        closeSync(pipe);
        socket.on("data", (chunk) => chunks.push(chunk));
        socket.on("close", () => {
          server.close();
          resolve(Buffer.concat(chunks).toString("utf8"));
        });
      });
      server.listen(0, "127.0.0.1", () => {
        const child = spawn(opts.game, ["--headless", "--replay", fifo, "--split-server",
                                        `127.0.0.1:${server.address().port}`], { stdio: ["ignore", "ignore", "inherit"] });
        child.on("exit", (code) => code === 0 || reject(new Error(`the desktop game ended with ${code}`)));
      });
    });
    const expected = desktopTold.split("\r\n");
    expected.pop();  // after the last line's end
    check(expected.length > 900 && expected.includes("split"), `the desktop told ${expected.length} commands`);

    const { WebSocketServer } = installed("ws");
    const timer = new WebSocketServer({ host: "127.0.0.1", port: 0, path: "/livesplit" });
    await new Promise((resolve) => timer.on("listening", resolve));
    const received = [];
    timer.on("connection", (socket) => socket.on("message", (data) => received.push(String(data))));
    try {
      await withBrowser(async (browser, base) => {
        const port = timer.address().port;
        const { page, errors } = await openPage(browser, `${base}?replay=replays/clear.txt&splits=${port}&unpaced=1`);
        const code = await replayEnds(page);
        check(code === 0 && errors.length === 0, `the page's run ended with ${code} ${errors.join(" ")}`);
        // What the page sent is on its way: every command has come once as many as the desktop's have.
        for (let waited = 0; received.length < expected.length && waited < 30_000; waited += 10)
          await new Promise((resolve) => setTimeout(resolve, 10));
        let first = -1;
        for (let i = 0; i < Math.max(received.length, expected.length) && first < 0; ++i)
          if (received[i] !== expected[i]) first = i;
        if (check(first < 0, `the page's commands differ from the desktop's from the ${first + 1}th: ` +
                             `${JSON.stringify(received[first])} against ${JSON.stringify(expected[first])} ` +
                             `(${received.length} against ${expected.length})`))
          console.log(`?splits=${port}: the desktop's ${expected.length} commands for clear.txt, one a message, in order`);
        await page.close();

        // The page's own server takes no WebSocket: the page says so once and plays on.
        const nobody = new URL(base).port;
        const lines = [];
        const quiet = await browser.newPage();
        quiet.on("console", (message) => lines.push(message.text()));
        await quiet.goto(`${base}?replay=replays/title_and_start.txt&splits=${nobody}&unpaced=1`);
        const quietCode = await replayEnds(quiet);
        const said = lines.filter((line) => line.includes("split timer"));
        check(quietCode === 0, `without a split timer the page's run ended with ${quietCode}`);
        if (check(said.length === 1 && said[0].startsWith(
                    `nupureo: no answer from the split timer's WebSocket server at 127.0.0.1:${nobody} (`) &&
                    said[0].includes("Start WebSocket Server"),
                  `without a split timer the page said ${JSON.stringify(said)}`))
          console.log(`?splits=${nobody} with no server there: one line, "${said[0]}", and the game plays on`);
        await quiet.close();
      });
    } finally {
      timer.close();
    }
  },

  async licences() {
    const libraries = ["libsdl2", "freetype", "harfbuzz", "libsdl2-ttf", "libsdl2-image", "cli11", "nlohmann-json3",
                       "rapidjson", "tomlplusplus", "zlib", "libwebp"];
    const server = await serve();
    try {
      const response = await fetch(`http://127.0.0.1:${server.address().port}/THIRD-PARTY-LICENSES.txt`);
      check(response.status === 200, `THIRD-PARTY-LICENSES.txt answers ${response.status} beside the page`);
      const text = await response.text();
      for (const library of libraries)
        check(text.includes(`\n=== ${library} ===\n`), `THIRD-PARTY-LICENSES.txt holds no licence of ${library}`);
    } finally {
      server.close();
    }
    console.log(`THIRD-PARTY-LICENSES.txt, served beside the page: ${libraries.join(", ")}`);
  },

  async budget() {
    const files = readdirSync(opts.web).filter((name) => /\.(html|js|wasm|data)$/.test(name));
    let total = 0;
    for (const name of files) {
      const size = statSync(join(opts.web, name)).size;
      total += size;
      console.log(`  ${name}: ${size} bytes`);
    }
    const font = statSync(join(opts.web, "nupureo-gothic.ttf")).size;
    console.log(`download without the font: ${total} bytes; font: ${font} bytes`);
    // The clip maker comes only when "save a clip" is pressed.
    let clip = 0;
    for (const name of readdirSync(join(opts.web, "clip"))) clip += statSync(join(opts.web, "clip", name)).size;
    console.log(`the clip maker (clip/, fetched when "save a clip" is pressed): ${clip} bytes`);
    // 2 MB since the level editor became part of the page (?edit=1): it was
    // 1.75 MB, which the page with the editor outgrew (docs/performance.md).
    check(total <= 2_000_000, `the download is ${total} bytes, more than 2 MB (2 000 000 bytes)`);
    check(font <= 200 * 1024, `the font is ${font} bytes, more than 200 KB`);
    await withBrowser(async (browser, base) => {
      const times = [];
      for (let i = 0; i < 3; ++i) {
        const { page } = await openPage(browser, base);
        await page.waitForFunction(() => window.nupureo.firstFrameMs !== null, { timeout: 30_000 });
        times.push(await page.evaluate(() => window.nupureo.firstFrameMs));
        await page.close();
      }
      console.log(`first title frame after navigation: ${times.map((t) => `${Math.round(t)} ms`).join(", ")}`);
    });
  },
};

function ppmPixels(png) {
  const ppm = spawnSync("pngtopnm", [png], { maxBuffer: 1 << 24 });
  if (ppm.status !== 0) throw new Error(`pngtopnm ${png}: ${ppm.stderr}`);
  // "P6\n640 480\n255\n" then the pixels.
  const data = ppm.stdout;
  let newlines = 0, at = 0;
  while (newlines < 3) if (data[at++] === 0x0a) ++newlines;
  return data.subarray(at);
}

if (!cases[testCase]) usage(`unknown case ${JSON.stringify(testCase)}; one of ${Object.keys(cases).join(", ")}`);
try {
  await cases[testCase]();
} catch (error) {
  failures.push(String(error && error.stack ? error.stack : error));
}
if (failures.length) {
  console.error(`FAILED:\n  ${failures.join("\n  ")}`);
  process.exit(1);
}
