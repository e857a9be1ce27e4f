// The stage: built once on the board area, following the window's size;
// the view resets.
import Konva from 'konva';
import { board, clearBoardChanged, setCanvas } from './state.js';
import { createSelectionTools } from './selection.js';
import { bindStageEvents } from './gestures.js';
import { bindBoardKeys } from './keys.js';

// One pixel per CSS pixel: the board is mostly thin lines and text, and a
// doubled canvas would cost four times the fill rate on a high-density screen.
Konva.pixelRatio = Math.min(window.devicePixelRatio || 1, 2);

export function initializeIdeaProcessor() {
  if (board.stage) return;
  console.log('--- initializeIdeaProcessor Started ---');
  const container = document.getElementById('ip-container');
  const stage = new Konva.Stage({ container, width: window.innerWidth, height: window.innerHeight });
  const layer = new Konva.Layer();
  stage.add(layer);
  setCanvas(stage, layer, container);
  createSelectionTools();
  bindStageEvents();
  bindBoardKeys();
  window.addEventListener('resize', () => stage.size({ width: window.innerWidth, height: window.innerHeight }));
  setTimeout(clearBoardChanged, 100);
}

export function resetView() {
  board.stage.position({ x: 0, y: 0 });
  board.stage.scale({ x: 1, y: 1 });
  board.stage.batchDraw();
}

export function resetZoom() {
  board.stage.scale({ x: 1, y: 1 });
  board.stage.batchDraw();
}

export const view = () => ({ x: board.stage.x(), y: board.stage.y(), scale: board.stage.scaleX() });
