// "save a clip": the last ten seconds of the player's own play, or the whole
// recording being watched, rendered to an animated WebP and offered for
// download. The clip maker (clip/, the game headless with libwebp) is
// fetched only then and runs in a worker, so the game plays on meanwhile.
// Apart from page.js: of the page it needs only the game (Module), which
// says what to render (nupureo_clip_source), and its state for the tests,
// which read window.nupureo.clip: { name, size } or { error }.
"use strict";

(function () {
  const line = document.getElementById("clip");
  const button = document.getElementById("save-clip");
  const said = document.getElementById("clip-said");
  const canvas = document.getElementById("canvas");
  const state = window.nupureo;
  // No game to clip: the page said why.
  if (!line || !state || typeof window.Module !== "object") return;
  state.clip = null;
  const started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    started();
    line.hidden = false;
    // The page fits the game to what room the footer leaves.
    window.dispatchEvent(new Event("resize"));
  };

  const name = "nupureo-clip.webp";
  function done(clip, text) {
    state.clip = clip;
    said.textContent = " " + text;
    button.disabled = false;
  }
  button.addEventListener("click", () => {
    if (button.disabled) return;
    const [recording, ...args] = Module.ccall("nupureo_clip_source", "string", [], []).split("\n").filter(Boolean);
    let bytes;
    try {
      bytes = Module.FS_readFile(recording);
    } catch (error) {
      done({ error: "no recording" }, "There is nothing to make a clip of yet: play first.");
      return;
    }
    button.disabled = true;
    said.textContent = " making the clip…";
    // The game goes on while the clip is made.
    canvas.focus();
    const worker = new Worker("clip/worker.js");
    worker.onmessage = ({ data }) => {
      if (data.of) {
        said.textContent = ` making the clip: ${Math.floor((100 * data.done) / data.of)} %`;
        return;
      }
      worker.terminate();
      if (data.error) {
        done({ error: data.error }, `No clip: ${data.error}`);
        return;
      }
      const url = URL.createObjectURL(new Blob([data.bytes], { type: "image/webp" }));
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60_000);
      done({ name, size: data.bytes.length }, `saved ${name} (${Math.ceil(data.bytes.length / 1024)} KB)`);
    };
    worker.onerror = (event) => {
      worker.terminate();
      done({ error: event.message || "the worker failed" },
           "No clip: the clip maker (clip/worker.js) did not load. Reload the page; if you serve the game " +
           "yourself, serve the whole build-web folder.");
    };
    worker.postMessage({ recording: bytes, args });
  });
})();
