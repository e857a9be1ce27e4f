// Snow over the window: 200 flakes on a canvas that lets every click through.
const FLAKES = 200;

function reset(f, w, h) {
  f.x = Math.random() * w;
  f.y = -(Math.random() * h);
  f.vy = 0.2 + Math.random();
  f.vx = 0.3 - Math.random();
  f.r = 0.5 + Math.random() * 1.5;
  f.o = 0.3 + Math.random() * 0.5;
}

/** Starts the snow in `container`; returns the function that stops it. */
export function startSnowing(container) {
  const canvas = document.createElement('canvas');
  const ctx = canvas.getContext('2d');
  let w = container.clientWidth;
  let h = container.clientHeight;
  const flakes = Array.from({ length: FLAKES }, () => {
    const f = { x: 0, y: 0, vy: 0, vx: 0, r: 0, o: 0 };
    reset(f, w, h);
    return f;
  });
  Object.assign(canvas.style, { position: 'absolute', left: '0', top: '0', pointerEvents: 'none', zIndex: '50' });
  canvas.className = 'snow-canvas';

  const size = () => {
    w = container.clientWidth;
    h = container.clientHeight;
    canvas.width = w;
    canvas.height = h;
    ctx.fillStyle = '#FFF';
  };
  size();
  window.addEventListener('resize', size);
  container.appendChild(canvas);

  let frame = 0;
  const draw = () => {
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    for (const f of flakes) {
      f.y += f.vy;
      f.x += f.vx;
      if (f.y > h) reset(f, w, h);
      ctx.globalAlpha = f.o;
      ctx.beginPath();
      ctx.arc(f.x, f.y, f.r, 0, Math.PI * 2);
      ctx.fill();
    }
    frame = requestAnimationFrame(draw);
  };
  frame = requestAnimationFrame(draw);

  return () => {
    window.removeEventListener('resize', size);
    cancelAnimationFrame(frame);
    if (canvas.parentNode === container) container.removeChild(canvas);
  };
}
