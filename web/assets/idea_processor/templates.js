// Story templates placed on the board: one protected group of items joined
// by arrows around the view centre, recorded as one history step.
import { board } from './state.js';
import { view } from './canvas.js';
import { createGroup, createLink, createNode, redraw } from './model.js';
import { highlightGroupMembers } from './selection.js';
import { recordHistory } from './history.js';
import { renderOutlinePane } from './outline.js';
import { TEMPLATES, templateOrigin } from './template-data.js';

/** A template item: a node with its hint, which only template deletion removes. */
export function createTemplateItem(x, y, title, placeholder) {
  const node = createNode(x, y, title, '', false);
  node.setAttrs({ isTemplateItem: true, placeholder });
  return node;
}

export function applyTemplate(key) {
  const t = Object.hasOwn(TEMPLATES, key) ? TEMPLATES[key] : null;
  if (t) {
    const o = templateOrigin(view(), board.stage.width(), board.stage.height());
    const group = createGroup(o.x + t.offset[0], o.y + t.offset[1], t.title);
    group.setAttrs({ isTemplateRoot: true, archetype: key });
    const [w, h] = t.size;
    group.findOne('.group-bg').size({ width: w, height: h });
    group.findOne('.resize-handle').position({ x: w, y: h });
    const items = t.items.map((it) => createTemplateItem(o.x + it.x, o.y + it.y, it.title, it.placeholder));
    group.setAttr('childNodeIds', items.map((n) => n.id()));
    for (const n of items) n.setAttr('parentId', group.id());
    highlightGroupMembers(group, false);
    for (const [a, b] of t.links) createLink(items[a], items[b], 'arrow');
    recordHistory(t.label);
  }
  redraw();
  renderOutlinePane();
}

const $ = (id) => document.getElementById(id);

function showTemplateMenu(on) {
  $('ip-template-menu').classList.toggle('hidden', !on);
  $('ip-ai-selector-container')?.classList.toggle('hidden', on);
}

/** The template button and menu; `guarded` tells when the board's buttons do nothing. */
export function bindTemplateMenu(guarded) {
  const menu = $('ip-template-menu');
  $('ip-template-button').addEventListener('click', (e) => {
    e.stopPropagation();
    if (!guarded()) showTemplateMenu(menu.classList.contains('hidden'));
  });
  menu.addEventListener('click', (e) => {
    e.stopPropagation();
    const item = e.target instanceof Element ? e.target.closest('[data-template]') : null;
    showTemplateMenu(false);
    if (item && !guarded()) applyTemplate(item.dataset.template);
  });
  window.addEventListener('click', () => {
    if (!menu.classList.contains('hidden')) showTemplateMenu(false);
  });
}
