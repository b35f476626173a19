// The clip maker's worker (build-web/clip/worker.js): given a recording and
// the options that shape its picture, it runs the clip maker
// (web/clip_main.cpp) on them and hands back the clip's bytes, or what went
// wrong, saying on the way how far it has come. One worker a clip: the
// program starts afresh each time.
"use strict";

self.onmessage = ({ data }) => {
  const said = [];
  let answered = false;
  const answer = (message, transfer) => {
    if (answered) return;
    answered = true;
    self.postMessage(message, transfer || []);
  };
  self.Module = {
    noInitialRun: true,
    print: () => {},
    printErr: (line) => {
      // "nupureo: clip '/clip.webp': 102 of 1017 passes"
      const progress = /: (\d+) of (\d+) passes$/.exec(line);
      if (progress) self.postMessage({ done: Number(progress[1]), of: Number(progress[2]) });
      else said.push(line);
    },
    preRun: [() => self.Module.FS_createDataFile("/", "recording.txt", data.recording, true, false, false)],
    onRuntimeInitialized: () => {
      let code;
      try {
        code = self.Module.callMain(["--clip", "/recording.txt", "/clip.webp", ...data.args]);
      } catch (error) {
        code = error && typeof error.status === "number" ? error.status : 70;
        if (code === 70) said.push(String(error));
      }
      if (code === 0) {
        const bytes = self.Module.FS_readFile("/clip.webp");
        answer({ bytes }, [bytes.buffer]);
      } else {
        answer({ error: said.join("\n") || `the clip maker ended with exit code ${code}` });
      }
    },
    onAbort: (what) => answer({ error: `the clip maker stopped: ${what}` }),
  };
  try {
    self.importScripts("nupureo-clip.js");
  } catch (error) {
    answer({ error: `the clip maker (clip/nupureo-clip.js) did not load: ${error.message}` });
  }
};
