#!/usr/bin/python3
"""The version cmake/version.cmake works out, in each form, on throwaway
copies of the sources (the real repository is not touched):

  the commit tagged vX.Y.Z                      X.Y.Z
  two commits after it                          X.Y.Z-2-gHASH
  with a tracked file changed                   ...-dirty
  no tag vX.Y.Z: since project() took X.Y.Z     X.Y.Z-N-gHASH, N counted from that commit
  an unpacked tarball (no git, a VERSION)       what VERSION says; one of another release refused
  neither                                       X.Y.Z-unknown

    version_test.py --source DIR --work DIR

Prints what it checked; exits 1 with the reasons on a failure."""
import argparse
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

parser = argparse.ArgumentParser(usage=__doc__)
parser.add_argument("--source", required=True, type=Path)
parser.add_argument("--work", required=True, type=Path)
opts = parser.parse_args()

failures = []
shutil.rmtree(opts.work, ignore_errors=True)
opts.work.mkdir(parents=True)
# No git configuration of the user's, and none found above the copies.
env = dict(os.environ, GIT_CONFIG_GLOBAL="/dev/null", GIT_CONFIG_NOSYSTEM="1", GIT_CEILING_DIRECTORIES=str(opts.work),
           GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org", GIT_COMMITTER_NAME="t",
           GIT_COMMITTER_EMAIL="t@example.org")
for name in ("SOURCE_DATE_EPOCH", "GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"):
    env.pop(name, None)


def run(argv, cwd):
    return subprocess.run(argv, cwd=cwd, env=env, text=True, capture_output=True)


def git(tree, *args):
    done = run(["git", *args], tree)
    if done.returncode != 0:
        sys.exit(f"git {' '.join(args)} in {tree}: {done.stderr}")
    return done.stdout.strip()


def version(tree):
    """What cmake/version.cmake prints for `tree`, or its error."""
    done = run(["cmake", f"-DSOURCE_DIR={tree}", "-P", str(tree / "cmake/version.cmake")], tree)
    return done.stdout.strip() if done.returncode == 0 else "error: " + " ".join(done.stderr.split())


def expect(what, got, wanted):
    ok = re.fullmatch(wanted, got) is not None
    if not ok:
        failures.append(f"{what}: {got!r}, not {wanted!r}")
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {got}")


release = re.search(r"^project\(nupureo VERSION ([0-9.]+)", (opts.source / "CMakeLists.txt").read_text(), re.M)[1]
r = re.escape(release)

# What the version is worked out from (CMakeLists.txt's project(), the
# script) and two files to change, as one commit of a repository of their
# own: the sources need not be a checkout (an unpacked tarball is not).
tree = opts.work / "git"
for name in ("CMakeLists.txt", "cmake/version.cmake", "NEWS.md", "README.md"):
    (tree / name).parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(opts.source / name, tree / name)
git(tree, "init", "-q")
git(tree, "add", "-A")
git(tree, "commit", "-q", "-m", "the sources")
first = git(tree, "rev-parse", "--short=7", "HEAD")
expect("untagged, the commit that set project()'s number", version(tree), rf"{r}-0-g{first}")
(tree / "NEWS.md").write_text((tree / "NEWS.md").read_text() + "\n")
expect("untagged, with a change", version(tree), rf"{r}-0-g{first}-dirty")
git(tree, "commit", "-q", "-am", "a change")
expect("untagged, a commit later", version(tree), rf"{r}-1-g[0-9a-f]{{7,}}")
git(tree, "tag", f"v{release}")
expect("tagged", version(tree), r)
git(tree, "commit", "-q", "--allow-empty", "-m", "one")
git(tree, "commit", "-q", "--allow-empty", "-m", "two")
head = git(tree, "rev-parse", "--short=7", "HEAD")
expect("two commits after the tag", version(tree), rf"{r}-2-g{head}")
(tree / "README.md").write_text("changed\n")
expect("two commits after the tag, with a change", version(tree), rf"{r}-2-g{head}-dirty")
# Another release's tag says nothing about this one.
git(tree, "checkout", "-q", "README.md")
git(tree, "tag", "v0.0.1")
expect("with another release's tag too", version(tree), rf"{r}-2-g{head}")

# Without git: the tarball's VERSION, else unknown.
plain = opts.work / "plain"
shutil.copytree(tree, plain, ignore=shutil.ignore_patterns(".git"))
expect("neither git nor VERSION", version(plain), rf"{r}-unknown")
(plain / "VERSION").write_text(f"{release}-7-gabcdef0-dirty\n")
expect("a tarball's VERSION", version(plain), rf"{r}-7-gabcdef0-dirty")
(plain / "VERSION").write_text("0.0.1\n")
expect("a VERSION of another release", version(plain), r"error: .*VERSION says '0\.0\.1', which is not release .*")

if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("passed")
