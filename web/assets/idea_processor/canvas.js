// The stage: built once on the board area, following the window's size;
// the view resets.
import Konva from 'konva';
import { board, clearBoardChanged, setCanvas } from './state.js';
import { createSelectionTools } from './selection.js';
import { BoardLayer } from './board-layer.js';

// At most two canvas pixels per CSS pixel: beyond that a large board costs
// far more to fill than the thin lines and text gain.
Konva.pixelRatio = Math.min(window.devicePixelRatio || 1, 2);

export function initializeIdeaProcessor() {
  if (board.stage) return;
  console.log('--- initializeIdeaProcessor Started ---');
  const container = document.getElementById('ip-container');
  const stage = new Konva.Stage({ container, width: window.innerWidth, height: window.innerHeight });
  const layer = new BoardLayer();
  stage.add(layer);
  setCanvas(stage, layer, container);
  createSelectionTools();
  window.addEventListener('resize', () => stage.size({ width: window.innerWidth, height: window.innerHeight }));
  // Clears what start-up marked; a page that has started since (a board
  // reopened within the 100 ms) keeps a change the user has made on it.
  setTimeout(() => board.started || clearBoardChanged(), 100);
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
