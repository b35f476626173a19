// The player's data carried between the page and the desktop, in Debian's
// Chromium: a file the desktop's --export wrote, loaded with "load data…",
// is taken into the page's /data (and saved in IndexedDB); "save my data"
// downloads a file the desktop's --import takes back; a damaged file is
// refused with what is wrong, and /data is left as it was.
//
//   node data_file_test.mjs --web BUILD-WEB --game NUPUREO --work DIR --modules DIR
//
// Prints what it checked; exits 1 with the reasons on a failure.
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { extname, join, resolve, sep } from "node:path";
import { createHash } from "node:crypto";

const opts = {};
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) opts[args[i].replace(/^--/, "")] = args[i + 1];
for (const needed of ["web", "game", "work", "modules"])
  if (!opts[needed]) {
    console.error(`data_file_test.mjs: --${needed} is missing\n` +
                  "usage: node data_file_test.mjs --web DIR --game FILE --work DIR --modules DIR");
    process.exit(2);
  }
const puppeteer = createRequire(join(resolve(opts.modules), "package.json"))("puppeteer-core");
const work = resolve(opts.work);
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
  return ok;
};

// FNV-1a, 64 bits, in hex: how bests.json names its recording.
function fnv1a64(text) {
  let hash = 0xcbf29ce484222325n;
  for (const byte of Buffer.from(text)) hash = ((hash ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return hash.toString(16).padStart(16, "0");
}

// The desktop game with its data folder in `home`.
function desktop(args, home) {
  return spawnSync(resolve(opts.game), args, { encoding: "utf8", cwd: work, env: { ...process.env, XDG_DATA_HOME: home } });
}

// A best run in a desktop's data folder, exported as the file the page loads.
const recording = "# from the desktop\n901 - 0 0 0\n";
const from = join(work, "desktop");
mkdirSync(join(from, "nupureo"), { recursive: true });
writeFileSync(join(from, "nupureo", "bests.json"), JSON.stringify({
  format: 1, game: "test", best: { splits: [0, 300, 700], total: 900 }, segments: [300, 400, 200],
  recording: { bytes: Buffer.byteLength(recording), fnv1a64: fnv1a64(recording) } }));
writeFileSync(join(from, "nupureo", "best-run.txt"), recording);
const exported = desktop(["--export", join(work, "from-desktop.json")], from);
if (exported.status !== 0) throw new Error(`${opts.game} --export: exit ${exported.status}\n${exported.stderr}`);
writeFileSync(join(work, "damaged.json"), "{\"nupureo data\": 1, \"levels\": 3}");

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".ttf": "font/ttf", ".txt": "text/plain; charset=utf-8" };
const root = resolve(opts.web);
const server = createServer((request, response) => {
  const file = resolve(join(root, decodeURIComponent(new URL(request.url, "http://x").pathname).slice(1) || "index.html"));
  if (file.startsWith(root + sep) && statSync(file, { throwIfNoEntry: false })?.isFile()) {
    response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  } else {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((ready) => server.listen(0, "127.0.0.1", ready));

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  // No sandbox: CI runs as root, which Chromium's sandbox refuses.
  args: ["--no-sandbox", "--mute-audio", "--no-first-run", "--disable-extensions"],
});
try {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  const downloads = join(work, "downloads");
  mkdirSync(downloads);
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.goto(`http://127.0.0.1:${server.address().port}/?trace=1`);
  await page.waitForFunction(() => window.nupureo && window.nupureo.running && window.nupureo.trace.length > 0,
                             { timeout: 30_000 });
  const said = async (before) => {
    await page.waitForFunction((old) => document.getElementById("data-said").textContent !== old,
                               { timeout: 30_000 }, before).catch(() => {});
    return page.evaluate(() => document.getElementById("data-said").textContent);
  };
  const bestsInPage = () => page.evaluate(() => {
    try { return new TextDecoder().decode(Module.FS_readFile("/data/bests.json")); } catch { return null; }
  });
  check(await page.evaluate(() => !document.getElementById("data-tools").hidden), "the page shows no data tools");

  // Loaded from the desktop's file: the best taken in, and saved by the browser.
  const saves = await page.evaluate(() => window.nupureo.dataSaves);
  const picker = await page.$("#data-file");
  await picker.uploadFile(join(work, "from-desktop.json"));
  const loaded = await said("");
  check(loaded.includes("from 'from-desktop.json', the original level: the best is now 900 passes"),
        `loading the desktop's file said: ${loaded}`);
  const bests = await bestsInPage();
  check(bests !== null && JSON.parse(bests).best?.total === 900, `/data/bests.json after loading: ${bests}`);
  check(await page.waitForFunction((n) => window.nupureo.dataSaves > n, { timeout: 30_000 }, saves)
          .then(() => true, () => false), "the bests taken in were not saved in IndexedDB");

  // A damaged file: refused, and /data as it was.
  await picker.uploadFile(join(work, "damaged.json"));
  const refused = await said(loaded);
  check(refused.includes("'damaged.json' is damaged (no list of levels); nothing was taken in"),
        `loading a damaged file said: ${refused}`);
  check(await bestsInPage() === bests, "a damaged file changed /data/bests.json");

  // Saved as a download, which the desktop takes into an empty folder.
  await page.click("#save-data");
  let file = null;
  for (let i = 0; i < 100 && !file; ++i) {
    const done = readdirSync(downloads).filter((name) => name.endsWith(".json"));
    if (done.length) file = join(downloads, done[0]);
    else await new Promise((wait) => setTimeout(wait, 100));
  }
  if (check(file !== null && file.endsWith("nupureo-data.json"), `"save my data" downloaded ${file}`)) {
    const to = join(work, "desktop-again");
    const imported = desktop(["--import", file], to);
    check(imported.status === 0 && imported.stderr.includes("the original level: the best is now 900 passes"),
          `the desktop's --import of the page's file: exit ${imported.status}, ${imported.stderr}`);
    const kept = join(to, "nupureo", "best-run.txt");
    check(existsSync(kept) && readFileSync(kept, "utf8") === recording,
          "the best run did not come back from the page to the desktop as it went");
    const digest = (path) => createHash("sha256").update(readFileSync(path)).digest("hex");
    check(existsSync(kept) && digest(kept) === digest(join(from, "nupureo", "best-run.txt")),
          "the recording changed on its way");
  }
  check(errors.length === 0, `the page threw: ${errors.join("; ")}`);
} finally {
  await browser.close();
  server.close();
}

if (failures.length) {
  console.log(`FAILED:\n  ${failures.join("\n  ")}`);
  process.exit(1);
}
console.log("a desktop's data loaded into the page, a damaged file refused, the page's data saved and taken back: passed");
