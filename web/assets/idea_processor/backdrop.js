// The frosted glass under the title-bar buttons and the provider selector
// where the window is painted without WebKit's compositor (no GPU): there a
// backdrop filter is not drawn, and asking for one would have every frame of
// a pan go through the software GL. The stand-in is a copy of what lies under
// each box, the window's colour and the board's canvas, in a canvas of its
// own under the box's tint, blurred by a CSS filter; it is copied again after
// each frame the board draws.
import { board } from './state.js';

const BOXES = ['.top-right-buttons', '#ip-ai-selector-container'];
// How far beyond the box the copy reaches, in blur radii: its edges then blur
// what lies around the box instead of fading out.
const REACH = 3;

const blurRadius = (el) => Number(/blur\(([\d.]+)px\)/.exec(getComputedStyle(el).filter)?.[1] ?? 0);

/** Puts a stand-in into each box and keeps it copied; nothing where the compositor draws backdrops. */
export function mountBackdrops() {
  if (!document.documentElement.classList.contains('cpu-painted')) return;
  const wrapper = document.getElementById('ip-wrapper');
  const stands = BOXES.map((selector) => {
    const box = document.querySelector(selector);
    const clip = document.createElement('div');
    clip.className = 'ip-backdrop';
    const copy = document.createElement('canvas');
    clip.append(copy);
    box.prepend(clip);
    return { box, copy };
  });
  const paintAll = () => {
    const source = board.layer.getNativeCanvasElement();
    const from = source.getBoundingClientRect();
    const ratio = from.width ? source.width / from.width : 1;
    const colour = getComputedStyle(wrapper).backgroundColor;
    for (const s of stands) paint(s, source, from, ratio, colour);
  };
  board.layer.on('draw', paintAll);
  const observer = new ResizeObserver(paintAll);
  for (const s of stands) observer.observe(s.box);
  paintAll();
  // A see-through window is composited: the boxes' own backdrop filters draw.
  window.addEventListener(
    'painting-composited',
    () => {
      board.layer.off('draw', paintAll);
      observer.disconnect();
      for (const s of stands) s.copy.parentElement.remove();
    },
    { once: true },
  );
}

function paint({ box, copy }, source, from, ratio, colour) {
  const r = box.getBoundingClientRect();
  if (!r.width || !r.height) return;
  const reach = REACH * blurRadius(copy);
  const w = Math.ceil(r.width + 2 * reach);
  const h = Math.ceil(r.height + 2 * reach);
  const dpr = window.devicePixelRatio || 1;
  if (copy.width !== Math.round(w * dpr) || copy.height !== Math.round(h * dpr)) {
    copy.width = Math.round(w * dpr);
    copy.height = Math.round(h * dpr);
    Object.assign(copy.style, { left: `${-reach}px`, top: `${-reach}px`, width: `${w}px`, height: `${h}px` });
  }
  const ctx = copy.getContext('2d');
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.fillStyle = colour;
  ctx.clearRect(0, 0, w, h);
  ctx.fillRect(0, 0, w, h);
  const x = r.left - reach - from.left;
  const y = r.top - reach - from.top;
  ctx.drawImage(source, x * ratio, y * ratio, w * ratio, h * ratio, 0, 0, w, h);
}
