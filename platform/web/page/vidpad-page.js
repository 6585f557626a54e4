// VIDPAD's page: starts the program (vidpad.js, vidpad.wasm) over the files kept in the
// browser's storage, and is its outside: the canvas it draws on, the keyboard, the sound, the
// storage each saved file is written through to, and the files in and out beside the canvas.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  const kept = new Map();   // name -> bytes, as the storage holds them
  const writes = new Set(); // storage writes not yet done
  let db = null;
  let waking = null;        // resolves the program's wait
  let timer = 0;
  let audio = null;
  let oscillator = null;
  let program = null;       // the emscripten module, once it runs
  let draws = 0;
  let firstDrawAt = null;   // ms after the page's navigation began
  let keyAt = null;         // when the last key taken was pressed, until it is drawn
  let keyToDraw = null;     // ms from that key to its drawing
  let closing = false;      // the page is going away
  const tones = [];         // the last tones asked for, for tests
  const KEEP = 'vidpad-kept:';
  let waitingForKey = false; // the program waits for a key and nothing else

  // ---- storage: one object store of files by name ----
  function openStorage() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('vidpad', 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null); // private windows may have none: files last a visit
    });
  }
  function readStorage() {
    return new Promise((resolve) => {
      if (!db) { resolve(); return; }
      const cursor = db.transaction('files').objectStore('files').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { resolve(); return; }
        kept.set(String(c.key), new Uint8Array(c.value));
        c.continue();
      };
      cursor.onerror = () => resolve();
    });
  }
  function writeStorage(name, bytes) {
    if (!db) return;
    const done = new Promise((resolve) => {
      const tx = db.transaction('files', 'readwrite');
      tx.objectStore('files').put(bytes, name);
      tx.oncomplete = tx.onerror = tx.onabort = () => resolve();
    });
    writes.add(done);
    done.then(() => writes.delete(done));
  }

  function forget(name) {
    kept.delete(name);
    if (!db) return;
    const done = new Promise((resolve) => {
      const tx = db.transaction('files', 'readwrite');
      tx.objectStore('files').delete(name);
      tx.oncomplete = tx.onerror = tx.onabort = () => resolve();
    });
    writes.add(done);
    done.then(() => writes.delete(done));
  }

  // ---- the program's outside ----
  function wake() {
    clearTimeout(timer);
    waitingForKey = false;
    const w = waking;
    waking = null;
    if (w) w();
  }
  const page = {
    draw(rgba, x, y, width, height) {
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), x, y);
      draws++;
      const now = performance.now();
      if (firstDrawAt === null) firstDrawAt = now;
      if (keyAt !== null) {
        keyToDraw = now - keyAt;
        keyAt = null;
      }
    },
    wait(ms) {
      return new Promise((resolve) => {
        waitingForKey = ms < 0;
        waking = resolve;
        if (ms >= 0) timer = setTimeout(wake, ms);
      });
    },
    tone(frequency, ms) {
      tones.push({ frequency, ms, sounded: audio !== null && audio.state === 'running' });
      if (tones.length > 100) tones.shift();
      if (!audio || audio.state !== 'running') return; // sound starts with the first key
      page.stopTone();
      const o = audio.createOscillator();
      const g = audio.createGain();
      o.type = 'square';
      o.frequency.value = frequency;
      g.gain.value = 0.15;
      o.connect(g).connect(audio.destination);
      o.start();
      o.stop(audio.currentTime + ms / 1000);
      oscillator = o;
    },
    stopTone() {
      if (oscillator) {
        try { oscillator.stop(); } catch (e) { /* already stopped */ }
        oscillator = null;
      }
    },
    saved(name, bytes) {
      kept.set(name, bytes);
      writeStorage(name, bytes);
      // The page may be gone before the storage's write is done: what is kept on the way out
      // also goes where a write is done at once, and into the storage at the next visit.
      if (closing) {
        try {
          localStorage.setItem(KEEP + name, btoa(String.fromCharCode(...bytes)));
        } catch (e) { /* no room: the storage's write may still be done */ }
      }
    },
    // The block's text to the desktop's clipboard: browsers offer it to pages of a secure address
    // (https, or this machine's own) that have the focus; elsewhere it is left out, silently.
    copy(text) {
      try {
        if (navigator.clipboard && navigator.clipboard.writeText)
          navigator.clipboard.writeText(text).catch(() => {});
      } catch (e) { /* not offered */ }
    },
    ended() {
      program = null;
      document.getElementById('ended').hidden = false;
    },
  };

  // ---- calls into the program ----
  function resultBytes() {
    const at = program._vidpad_result();
    return program.HEAPU8.slice(at, at + program._vidpad_result_size());
  }
  // Exports are called directly: ccall takes a call made while the program waits for a key for
  // one that suspended it, and hands back a promise instead of the result.
  function withString(text, use) {
    const size = program.lengthBytesUTF8(text) + 1;
    const at = program._malloc(size);
    program.stringToUTF8(text, at, size);
    try { return use(at); } finally { program._free(at); }
  }
  function withStrings(texts, use, done = []) {
    if (done.length === texts.length) return use(...done);
    return withString(texts[done.length], (at) => withStrings(texts, use, [...done, at]));
  }
  function withBytes(bytes, use) {
    const at = program._malloc(Math.max(bytes.length, 1));
    program.HEAPU8.set(bytes, at);
    try { return use(at); } finally { program._free(at); }
  }

  // ---- keys ----
  function startSound() {
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state !== 'running') audio.resume();
    } catch (e) { /* no sound in this browser */ }
  }
  function inForm(target) {
    return target instanceof HTMLElement && target.closest('input, select, textarea') !== null;
  }
  function mods(e) {
    return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 128 : 0) |
      (e.getModifierState && e.getModifierState('AltGraph') ? 256 : 0);
  }
  window.addEventListener('keydown', (e) => {
    if (!program || inForm(e.target) || e.isComposing) return;
    startSound();
    const taken = withStrings([e.code || '', e.key || ''],
      (code, key) => program._vidpad_dom_key(code, key, mods(e)));
    if (taken) {
      e.preventDefault();
      keyAt = e.timeStamp;
      keyToDraw = null;
      wake();
    }
  });
  window.addEventListener('paste', (e) => {
    if (!program || inForm(e.target)) return;
    const text = e.clipboardData ? e.clipboardData.getData('text') : '';
    e.preventDefault();
    withString(text, (at) => program._vidpad_paste(at));
    wake();
  });
  for (const button of document.querySelectorAll('#keys button[data-key]')) {
    button.addEventListener('mousedown', (e) => e.preventDefault()); // the keyboard stays ours
    button.addEventListener('click', () => {
      if (!program) return;
      startSound();
      withString(button.dataset.key, (at) => program._vidpad_named_key(at));
      wake();
      canvas.focus();
    });
  }
  // ---- the mouse, as the window takes it: the left button pressed, moved with it held (a drag,
  // followed past the canvas until it comes up) and released; the right button pressed. The
  // middle button and the wheel are left alone, and so is the browser's menu off the canvas. ----
  const Mouse = { Press: 1, Drag: 2, Release: 3, RightPress: 4 };
  let dragging = false;
  function mouse(action, e) {
    if (!program) return;
    const r = canvas.getBoundingClientRect();
    program._vidpad_mouse(action, Math.floor((e.clientX - r.left) * canvas.width / r.width),
      Math.floor((e.clientY - r.top) * canvas.height / r.height));
    wake();
  }
  canvas.addEventListener('mousedown', (e) => {
    if (!program || (e.button !== 0 && e.button !== 2)) return;
    e.preventDefault(); // no text selected by a drag; the keyboard stays ours
    canvas.focus();
    startSound();
    if (e.button === 0) dragging = true;
    mouse(e.button === 0 ? Mouse.Press : Mouse.RightPress, e);
  });
  window.addEventListener('mousemove', (e) => {
    if (!dragging) return;
    // A button let go where the page did not hear it (outside the browser) ends the drag here.
    if ((e.buttons & 1) === 0) { dragging = false; mouse(Mouse.Release, e); return; }
    mouse(Mouse.Drag, e);
  });
  window.addEventListener('mouseup', (e) => {
    if (!dragging || e.button !== 0) return;
    dragging = false;
    mouse(Mouse.Release, e);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault()); // the right button is VIDPAD's
  document.getElementById('fullscreen').addEventListener('click', async () => {
    try {
      await document.documentElement.requestFullscreen();
      if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
    } catch (e) { say('full screen is not offered here'); }
  });
  document.getElementById('restart').addEventListener('click', () => location.reload());

  // ---- the picture's size: whole numbers, taller than wide as the PC's display ----
  function place() {
    const dpr = window.devicePixelRatio || 1;
    const room = document.getElementById('keys').offsetHeight + document.getElementById('files').offsetHeight + 24;
    const width = window.innerWidth * dpr, height = (window.innerHeight - room) * dpr;
    let scale = 1;
    for (let s = 16; s > 1; s--) {
      if (672 * s <= width && 432 * Math.floor((s * 12 + 5) / 10) <= height) { scale = s; break; }
    }
    const scaleY = Math.floor((scale * 12 + 5) / 10);
    canvas.style.width = (672 * scale / dpr) + 'px';
    canvas.style.height = (432 * scaleY / dpr) + 'px';
  }
  window.addEventListener('resize', place);

  // ---- files in and out ----
  function say(text) { message.textContent = text; }
  function slot() { return document.getElementById('slot').value; }
  function download(name, bytes, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }
  function savedFile(name) {
    if (!program || !withString(name, (at) => program._vidpad_file(at))) {
      say(name + ' has not been saved yet (F3 F1 saves the slot)');
      return null;
    }
    return resultBytes();
  }
  document.getElementById('get-bld').addEventListener('click', () => {
    const name = slot() + '.BLD';
    const bytes = savedFile(name);
    if (bytes) { download(name, bytes, 'application/octet-stream'); say(name + ', as last saved'); }
  });
  document.getElementById('get-png').addEventListener('click', () => {
    const name = slot() + '.BLD';
    if (!savedFile(name)) return;
    withString(name, (at) => program._vidpad_picture(at));
    const picture = document.createElement('canvas');
    picture.width = 640;
    picture.height = 384;
    picture.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(resultBytes()), 640, 384), 0, 0);
    picture.toBlob((blob) => download(slot() + '.PNG', blob, 'image/png'), 'image/png');
    say(slot() + '.PNG, the slot as last saved');
  });
  document.getElementById('get-bas').addEventListener('click', () => {
    if (!program) return;
    const args = ['--form', document.getElementById('form').value,
      '--start', document.getElementById('start').value,
      '--step', document.getElementById('step').value,
      '--page', document.getElementById('page').value];
    if (document.getElementById('no-wait').checked) args.push('--no-wait');
    args.push('-o', '-', slot());
    const status = withString(args.join('\n'), (at) => program._vidpad_pagedata(at));
    const out = resultBytes();
    if (status !== 0) { say(new TextDecoder().decode(out).trim()); return; }
    download(slot() + '.BAS', out, 'text/plain');
    say(slot() + '.BAS, from ' + slot() + '.BLD as last saved');
  });
  document.getElementById('take-back').addEventListener('click', () => {
    if (!program) return;
    const target = slot() + '.BLD';
    const kept = slot() + '.SAV';
    if (withString(target, (at) => program._vidpad_take_back(at))) {
      say(new TextDecoder().decode(resultBytes()));
      return;
    }
    forget(kept);
    say(kept + ' is now ' + target + ': F3 F2 in that slot loads it');
    canvas.focus();
  });
  document.getElementById('upload').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file || !program) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const target = slot() + '.BLD';
    const failed = withBytes(bytes, (at) => withStrings([target, file.name],
      (t, n) => program._vidpad_import(t, n, at, bytes.length)));
    if (failed) { say(new TextDecoder().decode(resultBytes())); return; }
    say(file.name + ' is now ' + target + ': F3 F2 in that slot loads it');
    canvas.focus();
  });

  // ---- the page going away keeps the work, as a hang-up does ----
  window.addEventListener('pagehide', () => {
    if (!program) return;
    closing = true;
    try { program._vidpad_page_closing(); } finally { closing = false; }
  });
  function takeKeptFiles() {
    let names = [];
    try {
      names = Object.keys(localStorage).filter((k) => k.startsWith(KEEP));
    } catch (e) { return; }
    for (const key of names) {
      const name = key.slice(KEEP.length);
      const bytes = Uint8Array.from(atob(localStorage.getItem(key)), (c) => c.charCodeAt(0));
      kept.set(name, bytes);
      writeStorage(name, bytes);
      Promise.all([...writes]).then(() => localStorage.removeItem(key));
    }
  }

  // ---- for tests and tools ----
  window.vidpadPage = {
    get draws() { return draws; },
    get running() { return program !== null; },
    get waitingForKey() { return waitingForKey; },
    get firstDrawAt() { return firstDrawAt; },
    get keyToDraw() { return keyToDraw; },
    get tones() { return tones.slice(); },
    flushed: () => Promise.all([...writes]),
    holdPhases: (on) => {
      if (!program) return;
      program._vidpad_hold_phases(on ? 1 : 0);
      wake(); // a wait with no phase to wait for gets one again
    },
    file: (name) => kept.get(name) || null,
    names: () => [...kept.keys()].sort(),
  };

  // ---- start ----
  async function start() {
    place();
    db = await openStorage();
    await readStorage();
    takeKeptFiles();
    window.Module = {
      vidpadPage: page,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onRuntimeInitialized() {
        program = window.Module;
        for (const [name, bytes] of kept)
          withBytes(bytes, (at) => withString(name, (n) => program._vidpad_restore_file(n, at, bytes.length)));
        program.callMain([]);
        canvas.focus();
      },
    };
    const script = document.createElement('script');
    script.src = 'vidpad.js';
    document.body.appendChild(script);
  }
  start();
})();
