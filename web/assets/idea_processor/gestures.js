// Mouse gestures on the stage: presses, moves, releases, clicks,
// double-clicks, drags, the wheel; the pan, the rubber band and the link drag.
import Konva from 'konva';
import { board, isBusy, setIgnoreNextClick, setRecording, setSelectedNodes } from './state.js';
import { boxesTouch, spanBox, zoomAt } from './geometry.js';
import { view } from './canvas.js';
import { hitNow, moveView, requestViewFrame, viewChange } from './board-layer.js';
import { allNodes, createLink, createNode, groupMembers, linkLabel, redraw, updateLinksOfNodes, updateNodeLinks } from './model.js';
import { deselectAll, highlightItem, selectItem, togglePairSelect } from './selection.js';
import { addSelectedToGroup, removeSelectedFromGroup } from './board-ops.js';
import { editGroupTitle, editLinkLabel, editNodeTitle } from './editors.js';
import { recordHistory } from './history.js';
import { closeNodeEditor, openNodeEditor } from './node-editor.js';

const PAN_THRESHOLD = 2;
const gesture = { pan: null, band: null, link: null, multiDrags: 0, last: new Map(), stopped: new Set() };

// A drag refused at its start still ends with a dragend, which must not record.
function refuseDrag(t) {
  gesture.stopped.add(t);
  t.stopDrag();
}

const pointer = () => board.stage.getPointerPosition();
function boardPoint() {
  const v = view();
  const p = pointer() ?? { x: 0, y: 0 };
  return { x: (p.x - v.x) / v.scale, y: (p.y - v.y) / v.scale };
}
const nodeOf = (shape) => (shape && shape !== board.stage ? shape.findAncestor('.node-group', true) ?? null : null);
const isMulti = (node) => board.selectedNodes.length >= 2 && board.selectedNodes.includes(node);
const nodeCentre = (n) => {
  const bg = n.findOne('.background');
  return { x: n.x() + (bg ? bg.width() : 150) / 2, y: n.y() + (bg ? bg.height() : 100) / 2 };
};

// While the view moves, the hit canvas is neither redrawn nor read: it is
// drawn once when the view comes to rest. That halves the work of a frame.
let settleTimer = 0;
function viewMoving() {
  clearTimeout(settleTimer);
  if (board.layer.listening()) viewChange(() => board.layer.listening(false));
}
// Only the view changed: the board drawn ahead of a pan is kept for the next.
function viewSettled(delay = 0) {
  clearTimeout(settleTimer);
  settleTimer = setTimeout(() => {
    viewChange(() => {
      board.layer.listening(true);
      board.layer.batchDraw();
    });
  }, delay);
}

// On a slow machine the pointer moves faster than frames are drawn, and each
// move of the view has the board re-mark every item: the view moves once a
// frame, by the moves' sum, just before the frame is drawn.
let pendingPan = null;
function panBy(dx, dy) {
  if (!pendingPan) pendingPan = { x: 0, y: 0, frame: requestAnimationFrame(flushPan) };
  pendingPan.x += dx;
  pendingPan.y += dy;
  requestViewFrame(board.stage);
}
function flushPan() {
  if (!pendingPan) return;
  const { x, y, frame } = pendingPan;
  pendingPan = null;
  cancelAnimationFrame(frame);
  moveView(board.stage, x, y);
}

function onPress(e) {
  const evt = e.evt;
  if (Date.now() < board.clickGuardUntil) {
    evt.preventDefault();
    e.cancelBubble = true;
    return;
  }
  if (evt.button === 2) {
    evt.preventDefault();
    if (board.isNodeEditorOpen) {
      closeNodeEditor();
      return;
    }
    gesture.pan = { moved: false, last: { x: evt.clientX, y: evt.clientY } };
    return;
  }
  if (evt.button !== 0 || isBusy()) return;
  const target = e.target;
  if (evt.altKey) {
    const node = nodeOf(target);
    if (node) startLinkDrag(node);
    return;
  }
  if (target === board.selectionRect) return;
  if (target === board.stage) {
    deselectAll();
    gesture.band = { start: boardPoint(), shown: false };
  }
}

function onMove(e) {
  if (isBusy()) return;
  const evt = e.evt;
  const pan = gesture.pan;
  if (pan) {
    // The right button was let go where the board does not hear it (over the
    // title bar, a pane, outside the window): the pan ends at the next move
    // without it, instead of following the pointer.
    if (!(evt.buttons & 2)) {
      endPan();
      return;
    }
    evt.preventDefault();
    const dx = evt.clientX - pan.last.x;
    const dy = evt.clientY - pan.last.y;
    if (Math.abs(dx) > PAN_THRESHOLD || Math.abs(dy) > PAN_THRESHOLD) {
      pan.moved = true;
      viewMoving();
      panBy(dx, dy);
      pan.last = { x: evt.clientX, y: evt.clientY };
    }
    return;
  }
  if (gesture.link) {
    const { guide, from } = gesture.link;
    const p = boardPoint();
    guide.points([from.x, from.y, p.x, p.y]);
    redraw();
    return;
  }
  const band = gesture.band;
  if (band && evt.buttons === 1) {
    const rect = board.selectionRect;
    if (!band.shown) {
      band.shown = true;
      rect.setAttrs({ visible: true, listening: false });
      rect.moveToTop();
    }
    rect.setAttrs(spanBox(band.start, boardPoint()));
    redraw();
  }
}

/** Ends a pan, if one is held: the view's last moves drawn, the hit canvas back once it rests. */
function endPan() {
  const pan = gesture.pan;
  flushPan();
  if (pan?.moved) viewSettled();
  gesture.pan = null;
  board.stage.container().style.cursor = 'default';
  return pan;
}

function onRelease(e, leaving = false) {
  const evt = e.evt;
  if (!leaving && evt.button === 2) {
    const pan = endPan();
    // A right click that did not pan opens the node under it in the node editor pane.
    if (pan && !pan.moved && !isBusy()) {
      hitNow(board.layer);
      const node = nodeOf(board.stage.getIntersection(pointer() ?? { x: -1, y: -1 }));
      if (node) openNodeEditor(node);
    }
    return;
  }
  if (isBusy()) return;
  if (gesture.link) endLinkDrag();
  else if (gesture.band) endBand();
}

function endBand() {
  const { shown } = gesture.band;
  gesture.band = null;
  const rect = board.selectionRect;
  const tr = board.transformer;
  if (!shown) {
    rect.hide();
    redraw();
    return;
  }
  const box = rect.getClientRect();
  const hits = allNodes().filter((n) => boxesTouch(n.getClientRect(), box));
  if (hits.length) {
    tr.nodes(hits);
    tr.setAttrs({ visible: true, listening: false });
    setSelectedNodes(hits);
    for (const n of hits) highlightItem(n);
    rect.moveToTop();
    rect.listening(true);
    setIgnoreNextClick(true);
    console.log(`[Selection] ${hits.length} nodes paired.`);
  } else {
    rect.hide();
    tr.nodes([]);
    setSelectedNodes([]);
  }
  redraw();
}

function startLinkDrag(source) {
  const c = nodeCentre(source);
  const guide = new Konva.Line({ points: [c.x, c.y, c.x, c.y], stroke: '#cccccc', strokeWidth: 2, dash: [10, 5], listening: false });
  board.layer.add(guide);
  gesture.link = { source, guide, from: c };
}

function endLinkDrag() {
  const { source, guide } = gesture.link;
  gesture.link = null;
  guide.destroy();
  const p = pointer();
  const target = p ? nodeOf(board.stage.getIntersection(p)) : null;
  if (target && target !== source) {
    createLink(source, target, 'arrow');
    recordHistory('Link created');
  }
  board.layer.draw();
}

function onClick(e) {
  if (isBusy()) return;
  if (board.ignoreNextClick) {
    console.log('[Debug] Ignoring click event after range selection');
    setIgnoreNextClick(false);
    return;
  }
  const evt = e.evt;
  const t = e.target;
  if (t === board.stage) {
    deselectAll();
    return;
  }
  if (t === board.selectionRect) return;
  const item = t.getParent();
  const ctrl = evt.ctrlKey || evt.metaKey;
  const shift = evt.shiftKey;
  switch (item?.name()) {
    case 'node-group':
      if (ctrl && shift) togglePairSelect(item, 'double_arrow');
      else if (shift) togglePairSelect(item, 'arrow');
      else if (ctrl) togglePairSelect(item, 'line');
      // The right button on a node belongs to the node editor pane.
      else if (evt.button !== 2) selectItem(item);
      break;
    case 'link-group':
      selectItem(item);
      break;
    case 'container-group':
      if (ctrl && board.selectedNodes.length) addSelectedToGroup(item);
      else if (shift && board.selectedNodes.length) removeSelectedFromGroup(item);
      else selectItem(item);
      break;
    default:
      break; // a link's label
  }
}

function onDblClick(e) {
  if (isBusy()) return;
  const t = e.target;
  if (t === board.stage) {
    const p = boardPoint();
    createNode(p.x, p.y, 'New Node', '', true);
    return;
  }
  if (t === board.selectionRect) return;
  const item = t.getParent();
  const kind = item?.name();
  if (kind === 'node-group') editNodeTitle(item.findOne('.text'), item, false);
  else if (t.name() === 'group-title') editGroupTitle(t);
  else if (kind === 'container-group') {
    const p = boardPoint();
    const node = createNode(p.x, p.y, 'New Node', '', true);
    item.setAttr('childNodeIds', [...(item.getAttr('childNodeIds') ?? []), node.id()]);
    recordHistory('Node created in group');
  } else if (kind === 'link-group') editLinkLabel(linkLabel(item), item);
  else if (kind === 'link-label-group') editLinkLabel(linkLabel(item.getParent()), item.getParent());
}

function onWheel(e) {
  e.evt.preventDefault();
  const p = pointer();
  if (!p) return;
  const v = zoomAt(view(), p, e.evt.deltaY);
  viewChange(() => board.stage.setAttrs({ scaleX: v.scale, scaleY: v.scale, x: v.x, y: v.y }));
  viewMoving();
  requestViewFrame(board.stage);
  viewSettled(150);
}

function onDragStart(e) {
  const t = e.target;
  const kind = t.name();
  if (kind === 'resize-handle') return;
  if (isBusy() || (kind === 'node-group' && gesture.link)) {
    refuseDrag(t);
    return;
  }
  if (t === board.selectionRect) {
    if (!board.transformer.visible() || board.isEditing) {
      refuseDrag(t);
      return;
    }
    setRecording(false);
  }
  if (kind === 'node-group' && isMulti(t)) gesture.multiDrags += 1;
  gesture.last.set(t, t.position());
}

// Moves every node by how far `t` went since the previous move.
function carry(t, nodes) {
  const before = gesture.last.get(t) ?? t.position();
  const dx = t.x() - before.x;
  const dy = t.y() - before.y;
  gesture.last.set(t, t.position());
  for (const n of nodes) n.position({ x: n.x() + dx, y: n.y() + dy });
  updateLinksOfNodes(nodes);
}

function onDragMove(e) {
  const t = e.target;
  if (gesture.stopped.has(t)) return;
  const kind = t.name();
  if (kind === 'node-group') updateLinksOfNodes(isMulti(t) ? board.selectedNodes : [t]);
  else if (t === board.selectionRect) {
    if (!board.selectedNodes.length) {
      console.log('[Selection] No nodes paired during drag!');
      gesture.last.set(t, t.position());
      return;
    }
    carry(t, board.selectedNodes);
  } else if (kind === 'container-group') carry(t, groupMembers(t));
  else if (kind === 'resize-handle') {
    const w = Math.max(100, t.x());
    const h = Math.max(50, t.y());
    t.position({ x: w, y: h });
    t.getParent().findOne('.group-bg').size({ width: w, height: h });
    redraw();
  }
}

function onDragEnd(e) {
  const t = e.target;
  const kind = t.name();
  gesture.last.delete(t);
  if (gesture.stopped.delete(t)) return;
  if (kind === 'node-group') {
    if (gesture.multiDrags > 0) {
      // Every node the transformer carried ends its drag; the move is one change.
      gesture.multiDrags -= 1;
      if (gesture.multiDrags === 0) recordHistory('Moved multiple nodes');
      return;
    }
    updateNodeLinks(t);
    recordHistory('Node moved');
  } else if (t === board.selectionRect) {
    setRecording(true);
    recordHistory('Moved multiple nodes');
  } else if (kind === 'container-group') recordHistory('Group moved');
  else if (kind === 'resize-handle') recordHistory('Group resized');
}

export function bindStageEvents() {
  const stage = board.stage;
  stage.on('mousedown', onPress);
  stage.on('mousemove', onMove);
  stage.on('mouseup', (e) => onRelease(e));
  stage.on('mouseleave', (e) => onRelease(e, true));
  stage.on('click', onClick);
  stage.on('dblclick', onDblClick);
  stage.on('wheel', onWheel);
  stage.on('dragstart', onDragStart);
  stage.on('dragmove', onDragMove);
  stage.on('dragend', onDragEnd);
  window.addEventListener('contextmenu', (e) => e.preventDefault());
}
