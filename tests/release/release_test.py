#!/usr/bin/python3
"""The downloads scripts/release made (label release), against the build that
tests them.

    release_test.py CASE --dist DIR --version-file FILE --source DIR --work DIR

CASE is one of:
  downloads    each download is there under the version's name and holds what
               it should: SHA256SUMS checks them all; scripts/release refuses a
               tree with a change unless told --dirty; the tarball is the
               source under one folder with its VERSION; the .deb is that
               version; the zips are dated and permitted alike, the Windows
               one under one folder, the web one with index.html at its root,
               fewer than 1000 files, the font's licence and only relative
               references in its page
  reproducible scripts/release again, in another folder, umask, time zone and
               locale, gives the same bytes; where they differ, diffoscope
               says how. A build of the same sources (the same tarball) kept
               from an earlier run counts as that second build.
  source       the tarball unpacked on its own (no git, nothing else) builds
               and passes scripts/test --fast; a pass is kept for the same
               tarball.

Kept builds and passes are in ${XDG_CACHE_HOME:-~/.cache}/nupureo/release/,
by the tarball's SHA-256; NUPUREO_RELEASE_AGAIN=1 ignores them.
Prints what it checked; exits 1 with the reasons on a failure."""
import argparse
import hashlib
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tarfile
import time
import zipfile
from pathlib import Path

parser = argparse.ArgumentParser(usage=__doc__)
parser.add_argument("case", choices=["downloads", "reproducible", "source"])
parser.add_argument("--dist", required=True, type=Path)
parser.add_argument("--version-file", required=True, type=Path)
parser.add_argument("--source", required=True, type=Path)
parser.add_argument("--work", required=True, type=Path)
opts = parser.parse_args()

version, epoch = opts.version_file.read_text().split()[:2]
epoch = int(epoch)
name = f"nupureo-{version}"
deb = f"nupureo_{version}_amd64.deb"
downloads = [deb, f"{name}-win64.zip", f"{name}-web.zip", f"{name}.tar.gz"]
cache = Path(os.environ.get("NUPUREO_CACHE") or Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
             / "nupureo") / "release"
again = os.environ.get("NUPUREO_RELEASE_AGAIN") == "1"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def finish():
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        sys.exit(1)
    print("passed")
    sys.exit(0)


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def source_key():
    """The sources exactly: the tarball's SHA-256."""
    return sha256(opts.dist / f"{name}.tar.gz")


def run(argv, **kwargs):
    return subprocess.run(argv, text=True, capture_output=True, **kwargs)


# ---- downloads ----
def zip_dated_alike(path):
    """Every entry of the zip at the sources' time, a regular file of mode 644
    (755 for a .exe), in sorted order."""
    when = time.gmtime(max(epoch, 315532800))[:6]
    # Zip times have two-second steps.
    when = when[:5] + (when[5] // 2 * 2,)
    with zipfile.ZipFile(path) as archive:
        entries = archive.infolist()
    names = [e.filename for e in entries]
    check(names == sorted(names), f"{path.name}: its entries are not in sorted order")
    for e in entries:
        mode = e.external_attr >> 16
        expected = 0o100755 if e.filename.endswith(".exe") else 0o100644
        check(e.date_time == when, f"{path.name}: {e.filename} is dated {e.date_time}, not the sources' {when}")
        check(mode == expected, f"{path.name}: {e.filename} has mode {mode:o}, not {expected:o}")
    return names


class References(html.parser.HTMLParser):
    """What a page loads (src=, a stylesheet's href=) and where its links lead."""

    def __init__(self):
        super().__init__()
        self.loads, self.links = [], []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "src" in attrs:
            self.loads.append(attrs["src"])
        if tag == "link" and "href" in attrs:
            self.loads.append(attrs["href"])
        if tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])


def downloads_case():
    # dist/ of the source tree holds sources too: the downloads are the rest.
    present = sorted(p.name for p in opts.dist.iterdir() if re.match(r"nupureo[-_]|SHA256SUMS$", p.name))
    check(present == sorted(downloads + ["SHA256SUMS"]),
          f"{opts.dist} holds {present}, not the downloads of {version} and SHA256SUMS")
    if failures:
        finish()
    sums = run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=opts.dist)
    check(sums.returncode == 0, f"sha256sum --check SHA256SUMS: {sums.stdout}{sums.stderr}")
    listed = sorted(line.split()[1] for line in (opts.dist / "SHA256SUMS").read_text().splitlines())
    check(listed == sorted(downloads), f"SHA256SUMS lists {listed}")

    # The source: one folder, the version in it, dated and owned as the commit has it.
    with tarfile.open(opts.dist / f"{name}.tar.gz") as tar:
        members = tar.getmembers()
        outside = [m.name for m in members if m.name != name and not m.name.startswith(name + "/")]
        check(not outside, f"the tarball has entries outside {name}/: {outside[:5]}")
        said = tar.extractfile(f"{name}/VERSION").read().decode()
        check(said == version + "\n", f"the tarball's VERSION says {said!r}, not {version}")
        for wanted in ("CMakeLists.txt", "NEWS.md", "scripts/test", "tests/replays/clear.txt"):
            check(f"{name}/{wanted}" in tar.getnames(), f"the tarball has no {wanted}")
        odd = [m.name for m in members if m.mtime != epoch or m.uid or m.gid]
        check(not odd, f"tarball entries not dated {epoch} or not owned by 0: {odd[:5]}")

    # The Debian package: that version, that architecture.
    fields = run(["dpkg-deb", "--field", str(opts.dist / deb), "Package", "Version", "Architecture"]).stdout
    check(fields == f"Package: nupureo\nVersion: {version}\nArchitecture: amd64\n", f"{deb} says:\n{fields}")

    # The Windows zip: one folder, its README naming the version.
    win = opts.dist / f"{name}-win64.zip"
    names = zip_dated_alike(win)
    top = f"{name}-win64/"
    check(all(n.startswith(top) for n in names), f"{win.name}: entries outside {top}")
    with zipfile.ZipFile(win) as archive:
        readme = archive.read(top + "README.txt").decode("utf-8-sig")
    check(f"(Nupureo) {version} for Windows" in readme, f"{win.name}: README.txt does not name {version}")

    # The web zip: the page at the root, for any host.
    web = opts.dist / f"{name}-web.zip"
    names = zip_dated_alike(web)
    check(len(names) < 1000, f"{web.name} holds {len(names)} files; game sites take fewer than 1000")
    for wanted in ("index.html", "page.js", "nupureo.js", "nupureo.wasm", "nupureo.data", "nupureo-gothic.ttf",
                   "IPA_Font_License.txt", "THIRD-PARTY-LICENSES.txt", "LICENSE.txt", "README.txt", "clip.js",
                   # The clip maker, which "save a clip" fetches.
                   "clip/worker.js", "clip/nupureo-clip.js", "clip/nupureo-clip.wasm", "clip/nupureo-clip.data"):
        check(wanted in names, f"{web.name} has no {wanted}")
    with zipfile.ZipFile(web) as archive:
        page = archive.read("index.html").decode()
        script = archive.read("page.js").decode()
        readme = archive.read("README.txt").decode()
        licence = archive.read("IPA_Font_License.txt").decode()
    check(f"(Nupureo) {version} for the browser" in readme, f"{web.name}: README.txt does not name {version}")
    check("IPA Font License Agreement v1.0" in licence, f"{web.name}: IPA_Font_License.txt is not the font's licence")
    refs = References()
    refs.feed(page)
    check(refs.loads, "index.html loads nothing")
    for ref in refs.loads:
        check(ref in names, f"index.html loads {ref!r}, which is not a file beside it in the zip")
    for ref in refs.links:
        relative = not re.match(r"^[a-z]+:|^/", ref)
        check(not relative or ref.startswith("?") or ref.split("?")[0] in names,
              f"index.html links {ref!r}, which is not in the zip")
    # What page.js fetches itself is named as a plain file name beside it
    # (web.hosted sees every request the page makes, from a folder of a site).
    fetched = re.findall(r'download\("([^"]+)"\)', script)
    check(fetched, "page.js downloads nothing by name (has it changed how it loads the game?)")
    for ref in fetched:
        check(ref in names, f"page.js downloads {ref!r}, which is not in the zip")
    # scripts/release refuses uncommitted changes unless told --dirty: on a
    # clone of the sources with one, before it builds anything.
    clone = opts.work / "clone"
    shutil.rmtree(clone, ignore_errors=True)
    if check(run(["git", "clone", "-q", "--no-local", str(opts.source), str(clone)]).returncode == 0,
             f"git clone {opts.source} failed"):
        (clone / "NEWS.md").write_text((clone / "NEWS.md").read_text() + "\n")
        refused = run([str(clone / "scripts/release"), "--out", str(opts.work / "refused")], cwd=clone)
        check(refused.returncode == 1 and " M NEWS.md" in refused.stderr and "--dirty" in refused.stderr
              and not (opts.work / "refused").exists(),
              f"scripts/release with a change: exit {refused.returncode}, {refused.stderr[-2000:]}")
        shutil.rmtree(clone, ignore_errors=True)
    print(f"checked {len(downloads)} downloads of {version} and SHA256SUMS, and the refusal of a changed tree")
    finish()


# ---- reproducible ----
def release(into, env_extra, cwd):
    env = dict(os.environ, **env_extra)
    start = time.monotonic()
    made = run([str(opts.source / "scripts/release"), "--dirty", "--out", str(into)], cwd=cwd, env=env)
    if made.returncode != 0:
        failures.append(f"scripts/release failed ({made.returncode}):\n{made.stdout}{made.stderr[-4000:]}")
        finish()
    return time.monotonic() - start


def explain(first, second):
    """diffoscope's account of two differing files, shortened."""
    said = run(["diffoscope", "--no-progress", "--text", "-", "--max-text-report-size", "20000",
                str(first), str(second)])
    return said.stdout[:20000] or said.stderr[:2000]


def reproducible_case():
    key = source_key()
    kept = cache / "builds" / key
    if kept.is_dir() and not again:
        other = kept
        print(f"comparing with the build of the same sources kept from {time.ctime(kept.stat().st_mtime)} "
              f"({kept}); NUPUREO_RELEASE_AGAIN=1 builds again instead")
    else:
        other = opts.work / "again"
        shutil.rmtree(other, ignore_errors=True)
        elsewhere = opts.work / "elsewhere"
        elsewhere.mkdir(parents=True, exist_ok=True)
        took = release(other, {"TZ": "Pacific/Kiritimati", "LANG": "ja_JP.UTF-8", "LC_ALL": "",
                               "NUPUREO_RELEASE_WORK": str(opts.work / "built-elsewhere")}, elsewhere)
        print(f"built again in {took:.0f} s, in {opts.work / 'built-elsewhere'}")
    for file in downloads + ["SHA256SUMS"]:
        first, second = opts.dist / file, other / file
        if not second.exists():
            failures.append(f"the second build made no {file}")
        elif first.read_bytes() != second.read_bytes():
            failures.append(f"{file} differs between {opts.dist} and {other}:\n{explain(first, second)}")
    if not failures and other != kept:
        # Kept for the next run of the same sources; the few latest only.
        kept.parent.mkdir(parents=True, exist_ok=True)
        shutil.rmtree(kept, ignore_errors=True)
        shutil.copytree(other, kept)
        for old in sorted(kept.parent.iterdir(), key=lambda p: p.stat().st_mtime)[:-3]:
            shutil.rmtree(old, ignore_errors=True)
    if not failures:
        shutil.rmtree(opts.work / "built-elsewhere", ignore_errors=True)
    print(f"compared {len(downloads) + 1} files")
    finish()


# ---- source ----
def source_case():
    key = source_key()
    passed = cache / "source-passed" / key
    if passed.exists() and not again:
        print(f"this tarball passed scripts/test --fast on {passed.read_text().strip()}; "
              "NUPUREO_RELEASE_AGAIN=1 runs it again")
        finish()
    shutil.rmtree(opts.work, ignore_errors=True)
    opts.work.mkdir(parents=True)
    with tarfile.open(opts.dist / f"{name}.tar.gz") as tar:
        tar.extractall(opts.work, filter="tar") if hasattr(tarfile, "data_filter") else tar.extractall(opts.work)
    tree = opts.work / name
    check(not (tree / ".git").exists(), "the tarball holds a .git")
    start = time.monotonic()
    # Nothing of the caller's: no git above it, no settings of the user's.
    env = dict(os.environ, GIT_CEILING_DIRECTORIES=str(opts.work))
    tested = run([str(tree / "scripts/test"), "--fast"], cwd=tree, env=env)
    took = time.monotonic() - start
    check(tested.returncode == 0, f"scripts/test --fast in the unpacked tarball failed ({tested.returncode}):\n"
          f"{tested.stdout[-6000:]}{tested.stderr[-3000:]}")
    built = (tree / "build" / "version.txt").read_text().split()[0] if (tree / "build/version.txt").exists() else None
    check(built == version, f"the unpacked tarball built version {built}, not {version}")
    closing = [line for line in tested.stdout.splitlines() if "tests passed" in line]
    print(f"scripts/test --fast in the unpacked tarball: {closing[-1] if closing else '?'}, {took:.0f} s")
    if not failures:
        passed.parent.mkdir(parents=True, exist_ok=True)
        passed.write_text(time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime()) + "\n")
        shutil.rmtree(opts.work, ignore_errors=True)
    finish()


{"downloads": downloads_case, "reproducible": reproducible_case, "source": source_case}[opts.case]()
