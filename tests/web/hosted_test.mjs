// The web zip (scripts/release) as a game site serves it: its files alone,
// unpacked into a folder deep in a static server's site, the page shown in an
// iframe of a page on another site, in Debian's Chromium.
//
//   node hosted_test.mjs --web UNPACKED-ZIP --modules DIR
//
// The game starts on the title, takes a click and Enter in the iframe and
// walks with D; every file the page asks for is inside its own folder and
// there, and the outer site is asked for nothing but its page.
// Prints what it checked; exits 1 with the reasons on a failure.
import { createServer } from "node:http";
import { readFileSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { extname, join, resolve, sep } from "node:path";

const opts = {};
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) opts[args[i].replace(/^--/, "")] = args[i + 1];
for (const needed of ["web", "modules"])
  if (!opts[needed]) {
    console.error(`hosted_test.mjs: --${needed} is missing\nusage: node hosted_test.mjs --web DIR --modules DIR`);
    process.exit(2);
  }
const puppeteer = createRequire(join(resolve(opts.modules), "package.json"))("puppeteer-core");

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
  return ok;
};

// A plain static server: files by their path, the types most hosts send.
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".ttf": "font/ttf", ".txt": "text/plain; charset=utf-8" };
function serve(answer) {
  const asked = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    asked.push(path);
    answer(path, response);
  });
  return new Promise((ready) => server.listen(0, "127.0.0.1", () => ready({ server, asked })));
}

// The game's folder on the game site, as an upload lands somewhere deep.
const folder = "/html/4711/nupureo/";
const root = resolve(opts.web);
const missing = [];
const site = await serve((path, response) => {
  const file = resolve(join(root, path.slice(folder.length)));
  if (path.startsWith(folder) && file.startsWith(root + sep) && statSync(file, { throwIfNoEntry: false })?.isFile()) {
    response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  } else {
    missing.push(path);
    response.writeHead(404);
    response.end();
  }
});
const gameUrl = `http://127.0.0.1:${site.server.address().port}${folder}index.html?trace=1`;
// The host's own page, on another origin, with the game in an iframe as game sites embed it.
const outer = await serve((path, response) => {
  response.writeHead(path === "/" ? 200 : 404, { "Content-Type": types[".html"] });
  response.end(path === "/" ? `<!DOCTYPE html><title>a game site</title><h1>nupureo</h1>
<iframe id="game" src="${gameUrl}" width="680" height="600" allow="autoplay; fullscreen; gamepad"
        allowfullscreen></iframe>` : "");
});

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  // No sandbox: CI runs as root, which Chromium's sandbox refuses.
  args: ["--no-sandbox", "--mute-audio", "--no-first-run", "--disable-extensions"],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(`http://127.0.0.1:${outer.server.address().port}/`);
  const frameHandle = await page.waitForSelector("#game");
  const frame = await frameHandle.contentFrame();
  const until = (predicate, arg) =>
    frame.waitForFunction(predicate, { timeout: 60_000 }, arg).then(() => true, () => false);
  const last = () => frame.evaluate(() => JSON.parse(window.nupureo.trace.at(-1)));

  if (check(await until(() => window.nupureo && window.nupureo.trace.length > 0), "the game in the iframe never drew a pass")) {
    check((await last()).mode === 1, "the game in the iframe does not start on the title");
    // A player clicks the game first: an iframe has no keyboard until then.
    const box = await frameHandle.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.press("Enter");
    if (check(await until(() => JSON.parse(window.nupureo.trace.at(-1)).mode === 0), "Enter in the iframe did not start play")) {
      await until(() => JSON.parse(window.nupureo.trace.at(-1)).game.player.onGround);
      const x0 = (await last()).game.player.x;
      await page.keyboard.down("KeyD");
      const walked = await until((from) => JSON.parse(window.nupureo.trace.at(-1)).game.player.x >= from + 10, x0);
      await page.keyboard.up("KeyD");
      check(walked, "holding D in the iframe did not walk right");
    }
  }
  check(errors.length === 0, `the page threw: ${errors.join("; ")}`);
} finally {
  await browser.close();
  site.server.close();
  outer.server.close();
}

// Only relative paths: everything asked for lies in the game's folder and is there.
check(missing.length === 0, `the game's site was asked for what its folder does not hold: ${[...new Set(missing)].join(", ")}`);
const outside = site.asked.filter((path) => !path.startsWith(folder));
check(outside.length === 0, `the page asked its site for files outside its folder: ${outside.join(", ")}`);
const outerAsked = outer.asked.filter((path) => path !== "/" && path !== "/favicon.ico");
check(outerAsked.length === 0, `the page asked the embedding site for ${outerAsked.join(", ")}`);
const files = [...new Set(site.asked.filter((path) => path.startsWith(folder)))].map((path) => path.slice(folder.length)).sort();
console.log(`the page in an iframe of another site, from ${folder}: asked for ${files.join(", ")}`);

if (failures.length) {
  console.log(`FAILED:\n  ${failures.join("\n  ")}`);
  process.exit(1);
}
console.log("passed");
