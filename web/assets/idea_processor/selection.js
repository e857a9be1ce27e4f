// The selection: the looks of selected and plain items, the transformer and
// the rubber-band rectangle, single and pair selection.
import Konva from 'konva';
import { board, setSelectedItem, setSelectedNodes, setSelectionTools } from './state.js';
import { boardPalette } from './palette.js';
import { allGroups, allLinks, allNodes, createLink, groupMembers, redraw } from './model.js';
import { recordHistory } from './history.js';

export const RECT_FILL = 'rgba(0, 123, 255, 0.3)';

/** Builds the transformer and the selection rectangle, dropping earlier ones. */
export function createSelectionTools() {
  board.transformer?.destroy();
  board.selectionRect?.destroy();
  const tr = new Konva.Transformer({
    resizeEnabled: false,
    rotateEnabled: false,
    borderEnabled: false,
    anchorSize: 0,
    visible: false,
    listening: false,
  });
  const rect = new Konva.Rect({ name: 'selection-rect', fill: RECT_FILL, strokeEnabled: false, visible: false, draggable: true, listening: false });
  board.layer.add(tr, rect);
  setSelectionTools(tr, rect);
}

export function restackTools() {
  board.transformer?.moveToTop();
  board.selectionRect?.moveToTop();
}

const lines = (link) => link.getChildren((c) => c.name().startsWith('link-shape'));

export function plainLook(item, p = boardPalette()) {
  const kind = item.name();
  if (kind === 'node-group') item.findOne('.background')?.setAttrs({ fill: p.nodeBg, strokeEnabled: false });
  else if (kind === 'link-group') for (const s of lines(item)) s.setAttrs({ stroke: p.link, fill: p.link });
  else if (kind === 'container-group') {
    item.findOne('.group-bg')?.setAttrs({ stroke: p.text, fill: p.nodeBg, dash: [5, 5], dashEnabled: true });
    item.findOne('.resize-handle')?.hide();
  }
}

/** The selected look of one item. */
export function highlightItem(item, p = boardPalette()) {
  const kind = item.name();
  if (kind === 'node-group') item.findOne('.background')?.setAttrs({ fill: p.selection, strokeEnabled: false });
  else if (kind === 'link-group') for (const s of lines(item)) s.setAttrs({ stroke: p.heading, fill: p.heading });
  else if (kind === 'container-group') {
    item.findOne('.group-bg')?.setAttrs({ stroke: p.selection, fill: p.selection, dashEnabled: false });
    item.findOne('.resize-handle')?.setAttrs({ fill: p.selection, visible: true });
  }
  redraw();
}

export function highlightGroupMembers(group, on) {
  const p = boardPalette();
  for (const n of groupMembers(group)) {
    if (on) n.findOne('.background')?.setAttrs({ stroke: p.selection, strokeWidth: 1, strokeEnabled: true, fill: p.selection });
    else plainLook(n, p);
  }
  redraw();
}

export function deselectAll() {
  console.log('[Debug] deselectAll called');
  const p = boardPalette();
  for (const n of allNodes()) plainLook(n, p);
  for (const l of allLinks()) plainLook(l, p);
  for (const g of allGroups()) plainLook(g, p);
  board.transformer?.nodes([]);
  setSelectedNodes([]);
  setSelectedItem(null);
  redraw();
}

export function selectItem(item) {
  deselectAll();
  setSelectedItem(item);
  const kind = item.name();
  if (kind === 'node-group') {
    board.transformer.nodes([item]);
    setSelectedNodes([item]);
  } else {
    board.transformer.nodes([]);
    setSelectedNodes([]);
    if (kind === 'container-group') highlightGroupMembers(item, true);
  }
  highlightItem(item);
}

const joined = (a, b) =>
  allLinks().some((l) => {
    const f = l.getAttr('fromNodeId');
    const t = l.getAttr('toNodeId');
    return (f === a.id() && t === b.id()) || (f === b.id() && t === a.id());
  });

/** Adds or removes a node from the pair; two nodes make a link from the first to the second. */
export function togglePairSelect(node, type) {
  const list = [...board.selectedNodes];
  const at = list.indexOf(node);
  if (at >= 0) {
    list.splice(at, 1);
    node.findOne('.background')?.fill('transparent');
  } else {
    list.push(node);
    highlightItem(node);
  }
  setSelectedNodes(list);
  board.transformer.nodes(list);
  if (list.length === 2) {
    const [a, b] = list;
    if (joined(a, b)) console.log('Link already exists.');
    else {
      createLink(a, b, type);
      recordHistory('Link created');
    }
    deselectAll();
  }
  redraw();
}

/** Hides the rubber-band rectangle and takes the transformer off every node. */
export function clearRangeSelection() {
  board.transformer?.nodes([]);
  board.transformer?.listening(false);
  board.selectionRect?.setAttrs({ visible: false, strokeEnabled: false, listening: false });
}
