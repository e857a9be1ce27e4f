// Edits of the board's content made from keys, buttons and group clicks:
// a group at the window's centre, a node at the view's centre, deletion and
// group membership.
import { board } from './state.js';
import { viewCentre } from './geometry.js';
import { view } from './canvas.js';
import { hitNow } from './board-layer.js';
import { createGroup, createNode, groupMembers, linksOf } from './model.js';
import { deselectAll } from './selection.js';
import { recordHistory } from './history.js';
import { renderOutlinePane } from './outline.js';

export function createGroupAtCentre() {
  // Window centre taken as a board point, without the pan and zoom.
  createGroup(window.innerWidth / 2 - 150, window.innerHeight / 2 - 100);
  recordHistory('Group created');
  renderOutlinePane();
}

const nodeAncestor = (shape) => shape?.findAncestor?.('.node-group', true) ?? null;

/** Shift+Enter: a node at the view centre, moved down past nodes already there. */
export function newNodeAtCentre() {
  const v = view();
  const p = viewCentre(v, board.stage.width(), board.stage.height());
  hitNow(board.layer);
  for (let i = 0; i < 20; i++) {
    const hit = board.stage.getIntersection({ x: p.x * v.scale + v.x, y: p.y * v.scale + v.y });
    if (!nodeAncestor(hit)) break;
    p.y += 70;
  }
  createNode(p.x - 60, p.y - 30, 'New Node', '', true);
  recordHistory('Node created (Shift+Enter)');
}

const destroyWithLinks = (node) => {
  for (const l of linksOf(node)) l.destroy();
  node.destroy();
};

/** Delete/Backspace on the selected item. */
export function deleteSelected() {
  const item = board.selectedItem;
  if (!item) return;
  if (item.getAttr('isTemplateItem') === true) {
    console.log('Template items are protected.');
    return;
  }
  const kind = item.name();
  if (kind === 'node-group') destroyWithLinks(item);
  else if (kind === 'container-group') {
    const members = groupMembers(item);
    if (item.getAttr('isTemplateRoot') === true) members.forEach(destroyWithLinks);
    else
      for (const n of members) {
        n.setAttr('parentId', null);
        n.findOne('.background')?.strokeEnabled(false);
      }
    item.destroy();
  } else if (kind === 'link-group') item.destroy();
  deselectAll();
  recordHistory('Deleted');
  renderOutlinePane();
}

export function addSelectedToGroup(group) {
  const ids = [...(group.getAttr('childNodeIds') ?? [])];
  for (const n of board.selectedNodes) if (!ids.includes(n.id())) ids.push(n.id());
  group.setAttr('childNodeIds', ids);
  recordHistory('Nodes added to group');
  renderOutlinePane();
  deselectAll();
}

export function removeSelectedFromGroup(group) {
  if (board.selectedNodes.some((n) => n.getAttr('isTemplateItem') === true)) {
    console.log('Cannot detach template items from their group.');
    return;
  }
  const out = new Set(board.selectedNodes.map((n) => n.id()));
  group.setAttr('childNodeIds', (group.getAttr('childNodeIds') ?? []).filter((id) => !out.has(id)));
  for (const n of board.selectedNodes) n.findOne('.background')?.strokeEnabled(false);
  recordHistory('Nodes removed from group');
  renderOutlinePane();
  deselectAll();
}

