// Background music, the typing click and the snow. Every failure here is
// only logged: these are comforts, never reasons to interrupt the writer.
import { convertFileSrc, invoke, osType } from '../shared/host.js';
import { resolveResource } from '../shared/path.js';
import { saveSettings } from './settings-keys.js';

const DEFAULT_BGM = 'resources/bgm/marine_snow.ogg';
const AUDIO_TYPES = { ogg: 'audio/ogg', oga: 'audio/ogg', mp3: 'audio/mpeg', wav: 'audio/wav' };

const audioType = (path) => AUDIO_TYPES[String(path).split('.').pop().toLowerCase()] ?? '';
const playButton = () => document.getElementById('btn-bgm-toggle');

function fields(app) {
  if (app.ambienceReady) return;
  app.ambienceReady = true;
  app.state.userBgmPath ??= '';
  app.state.isBgmPlaying = false;
  app.bgmElement = null;
  app.bgmBlobUrl = null;
  app.bgmTurn = 0;
  app.bgmLoading = false;
  app.state.isTypeSoundEnabled = !!app.state.isTypeSoundEnabled;
  app.audioContext ??= null;
  app.typeSoundBuffer ??= null;
  app.typeSoundLoad = null;
  app.state.isSnowing = false;
  app.stopSnowing = null;
  app.state.currentOs ??= osType();
}

function setPlaying(app, on) {
  app.state.isBgmPlaying = on;
  playButton()?.classList.toggle('playing', on);
}

export function stopBGM(app) {
  const el = app.bgmElement;
  if (!el) return;
  el.pause();
  // On Linux the music starts over, as it did when it was a decoded buffer.
  if (app.state.currentOs === 'linux') el.currentTime = 0;
}

export function playBGM(app) {
  const el = app.bgmElement;
  if (!el) return;
  el.volume = 0.5;
  const p = el.play();
  if (p && typeof p.catch === 'function') p.catch((e) => console.error('BGM play failed:', e));
}

/** Stops the music and loads the chosen file (or the default piece); a load overtaken by a newer one is dropped. */
export async function loadBGMData(app, turn = app.bgmTurn) {
  fields(app);
  stopBGM(app);
  try {
    const chosen = String(app.state.userBgmPath ?? '').trim();
    const path = chosen !== '' ? chosen : await resolveResource(DEFAULT_BGM);
    let src;
    let blobUrl = null;
    if (app.state.currentOs === 'linux') {
      // On Linux the bytes come through the document commands and play from a Blob.
      const bytes = await invoke('read_binary_file', { path });
      blobUrl = URL.createObjectURL(new Blob([Uint8Array.from(bytes)], { type: audioType(path) }));
      src = blobUrl;
    } else {
      src = convertFileSrc(path);
    }
    if (turn !== app.bgmTurn) {
      if (blobUrl) URL.revokeObjectURL(blobUrl);
      return;
    }
    // One element for the page's life: once the user has started it, the web
    // view lets it play again without a new gesture.
    const el = app.bgmElement ?? new Audio();
    el.pause();
    el.loop = true;
    el.src = src;
    if (app.bgmBlobUrl) URL.revokeObjectURL(app.bgmBlobUrl);
    app.bgmElement = el;
    app.bgmBlobUrl = blobUrl;
    console.log('BGM Data loaded:', path);
  } catch (e) {
    console.error('Failed to load BGM data', e);
  }
}

// Loads when asked, then plays, unless the user switched off meanwhile.
async function startMusic(app, load) {
  const turn = ++app.bgmTurn;
  if (load) {
    app.bgmLoading = true;
    document.body.style.cursor = 'wait';
    try {
      await loadBGMData(app, turn);
    } finally {
      if (turn === app.bgmTurn) {
        app.bgmLoading = false;
        document.body.style.cursor = 'default';
      }
    }
    if (turn !== app.bgmTurn) return;
  }
  playBGM(app);
  setPlaying(app, true);
}

export async function toggleBGM(app) {
  fields(app);
  if (app.state.isBgmPlaying || app.bgmLoading) {
    // Also cancels a first load still under way, so it cannot start later.
    app.bgmTurn++;
    app.bgmLoading = false;
    document.body.style.cursor = 'default';
    stopBGM(app);
    setPlaying(app, false);
    return;
  }
  await startMusic(app, !app.bgmElement);
}

function decodeBase64(text) {
  const bin = atob(text);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return bytes.buffer;
}

/** Decodes the click once; later calls share the first decode. */
export function initializeTypeSound(app) {
  fields(app);
  app.typeSoundLoad ??= (async () => {
    try {
      app.audioContext = new AudioContext();
      const { TYPE_SOUND_BASE64 } = await import('./type-sound.js');
      app.typeSoundBuffer = await app.audioContext.decodeAudioData(decodeBase64(TYPE_SOUND_BASE64));
    } catch (e) {
      console.error('Failed to load type sound', e);
    }
  })();
  return app.typeSoundLoad;
}

export function playTypeSound(app) {
  const ctx = app.audioContext;
  if (!app.state.isTypeSoundEnabled || !ctx || !app.typeSoundBuffer) return;
  if (ctx.state === 'suspended') ctx.resume().catch(() => {});
  const source = ctx.createBufferSource();
  source.buffer = app.typeSoundBuffer;
  const gain = ctx.createGain();
  gain.gain.value = 0.1;
  source.connect(gain).connect(ctx.destination);
  source.start(0);
}

export async function toggleTypeSound(app) {
  fields(app);
  app.state.isTypeSoundEnabled = !app.state.isTypeSoundEnabled;
  if (app.state.isTypeSoundEnabled && !app.typeSoundBuffer) await initializeTypeSound(app);
  document.getElementById('btn-typesound')?.classList.toggle('enabled', app.state.isTypeSoundEnabled);
  if (app.state.isTypeSoundEnabled && app.audioContext?.state === 'suspended') app.audioContext.resume().catch(() => {});
  try {
    await saveSettings(app);
  } catch (e) {
    console.error('Failed to save settings', e);
  }
}

export async function toggleSnowEffect(app) {
  fields(app);
  app.state.isSnowing = !app.state.isSnowing;
  if (app.state.isSnowing) {
    const { startSnowing } = await import('./snow.js');
    const container = document.getElementById('app-container');
    // Switched off again while the module loaded, or already running.
    if (!app.state.isSnowing || !container || app.stopSnowing) return;
    app.stopSnowing = startSnowing(container);
    console.log('Snow started.');
  } else if (app.stopSnowing) {
    app.stopSnowing();
    app.stopSnowing = null;
    console.log('Snow stopped.');
  }
}

/**
 * The ambience keys of a settings record. At start only the fields are
 * taken; on a change, other music starts at once from its beginning.
 */
export async function applyAmbienceSettings(settings, app, { starting = false } = {}) {
  fields(app);
  if (starting) {
    if (Object.hasOwn(settings, 'userBgmPath')) app.state.userBgmPath = settings.userBgmPath ?? '';
    if (Object.hasOwn(settings, 'isTypeSoundEnabled')) app.state.isTypeSoundEnabled = !!settings.isTypeSoundEnabled;
    return;
  }
  if (!Object.hasOwn(settings, 'userBgmPath')) return;
  const next = settings.userBgmPath ?? '';
  if (next === (app.state.userBgmPath ?? '')) return;
  app.state.userBgmPath = next;
  await startMusic(app, true);
}

/** Readies the ambience and decodes the click when it is on. */
export function initAmbience(app) {
  fields(app);
  if (app.state.isTypeSoundEnabled) initializeTypeSound(app);
}
