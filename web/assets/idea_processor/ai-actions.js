// The board's four AI actions and their dispatch: free association, node
// alchemy, missing link and template completion. Each makes one request;
// its new nodes grow in over 0.6 s, and their links and the one history step
// follow when they have grown.
import Konva from 'konva';
import { geminiBase, groqBase } from '../shared/ai-endpoints.js';
import { localUrlOr } from '../shared/ai-settings.js';
import { board } from './state.js';
import { createLink, createNode, findNode, redraw, setLinkLabel } from './model.js';
import { deselectAll } from './selection.js';
import { recordHistory } from './history.js';
import { alertUser } from './alert.js';
import { aiProvider } from './ai-selector.js';
import { askInstruction } from './ai-dialog.js';
import { endAiTask, reportAiError, startAiTask } from './ai-busy.js';
import {
  INSTRUCTION_FALLBACK, MODEL_DEFAULTS, NO_IDEAS, NO_REPLY, SYSTEM, alchemyElements, alchemyPrompt, boardRequest, caretContext, contextLimit, freeAssociationPrompt,
  ideaTarget, missingLinkPrompt, modelOr, nodeTextOf, numberOr, parseIdeas, readBoardReply, statusLabel, storedOr, templatePlan, templatePrompt,
} from './ai-requests.js';

const GROW_SECONDS = 0.6;

// The outline pane refreshes after every change of nodes; the page hands its
// renderer in (the outline's modules lead back here through the keys).
let renderOutline = () => {};
export const useOutlineRenderer = (fn) => {
  renderOutline = fn;
};


const get = (key) => board.store.get(key);
const ready = () => !board.isAiBusy && board.store !== null;

/** The request of the current provider; resolves to the reply text ('' when the reply has none). */
async function askAi(provider, { system, user, maxTokens, groqKeyMessage = 'Groq API Key is not set.', geminiModel = MODEL_DEFAULTS.gemini }, signal) {
  let req;
  if (provider === 'gemini') {
    const apiKey = await get('geminiApiKey');
    if (!apiKey) throw new Error('Gemini API Key が設定されていません。');
    req = boardRequest(provider, { base: geminiBase(), apiKey, model: modelOr(await get('geminiModel'), geminiModel), system, user });
  } else if (provider === 'groq') {
    const apiKey = await get('groqApiKey');
    if (!apiKey) throw new Error(groqKeyMessage);
    req = boardRequest(provider, { base: groqBase(), apiKey, model: modelOr(await get('groqModel'), MODEL_DEFAULTS.groq), system, user, maxTokens });
  } else {
    req = boardRequest(provider, { url: localUrlOr(await get('localLlmUrl')), model: modelOr(await get('localLlmModel'), MODEL_DEFAULTS.local), system, user, maxTokens });
  }
  const res = await fetch(req.url, { method: 'POST', headers: req.headers, body: req.body, signal });
  if (!res.ok) throw new Error(`${statusLabel(provider)}: ${res.statusText}`);
  return readBoardReply(provider, await res.json());
}

/** The busy part of an action: the request, then `onReply(text)`; back to idle whatever happened. */
async function runTask(mode, provider, request, onReply) {
  const signal = startAiTask(mode);
  try {
    const text = await askAi(provider, request, signal);
    if (!text) throw new Error(NO_REPLY);
    onReply(text);
  } catch (err) {
    reportAiError(err);
  } finally {
    endAiTask();
  }
}

/** A node from a reply text, small and clear, growing to its size (and moving to `to`, when given). */
function growNode(x, y, text, onDone, to = null) {
  const { title, content } = nodeTextOf(text);
  const node = createNode(x, y, title, content, false);
  node.scale({ x: 0.1, y: 0.1 });
  node.opacity(0);
  new Konva.Tween({ node, duration: GROW_SECONDS, easing: Konva.Easings.EaseOut, scaleX: 1, scaleY: 1, opacity: 1, ...(to ?? {}), onFinish: onDone }).play();
  return node;
}

const centreOf = (node) => {
  const bg = node.findOne('.background');
  return { x: node.x() + (bg?.width() ?? 0) / 2, y: node.y() + (bg?.height() ?? 0) / 2 };
};
const titleOf = (node) => node.findOne('.text')?.text() ?? '';
const contentOf = (node) => node.getAttr('contentText') ?? '';

function finishChange(label) {
  recordHistory(label);
  renderOutline();
  redraw();
}

export async function runFreeAssociation() {
  if (!ready()) return;
  const source = board.selectedItem;
  if (source?.name() !== 'node-group') {
    await alertUser('AIで展開したいノードを1つ選択してください。');
    return;
  }
  const provider = aiProvider();
  const limit = storedOr(await get('faMaxTokens'), 30);
  const request = { system: SYSTEM.freeAssociation, user: freeAssociationPrompt(titleOf(source), limit), groqKeyMessage: 'Groq API Key が設定されていません。' };
  await runTask('Free Association', provider, request, (text) => {
    const ideas = parseIdeas(text);
    if (ideas.length === 0) throw new Error(NO_IDEAS);
    const centre = centreOf(source);
    const made = [];
    const linkAll = () => {
      for (const n of made) createLink(source, n, 'arrow');
      finishChange('AI Free Association executed');
    };
    ideas.forEach((idea, k) => {
      const last = k === ideas.length - 1;
      made.push(growNode(centre.x - 60, centre.y - 30, idea, last ? linkAll : undefined, ideaTarget(centre, k, ideas.length)));
    });
  });
}

export async function runNodeAlchemy() {
  if (!ready()) return;
  const nodes = [...board.selectedNodes];
  if (nodes.length < 2) return;
  const provider = aiProvider();
  const instruction = await askInstruction('何を生成させますか？', storedOr(await get('lastAlchemyPrompt'), INSTRUCTION_FALLBACK.alchemy));
  if (instruction === null) return;
  await board.store.set('lastAlchemyPrompt', instruction);
  await board.store.save();
  const limit = contextLimit(await get('aiContextLimit'), provider, 4000);
  const elements = alchemyElements(nodes.map((n) => ({ title: titleOf(n), contentText: contentOf(n) })), limit);
  const centres = nodes.map(centreOf);
  const centre = { x: centres.reduce((s, c) => s + c.x, 0) / centres.length, y: centres.reduce((s, c) => s + c.y, 0) / centres.length };
  const length = storedOr(await get('faMaxTokens'), 200);
  const request = { system: SYSTEM.alchemy, user: alchemyPrompt(instruction, length, elements), maxTokens: length };
  await runTask('Node Alchemy', provider, request, (text) => {
    growNode(centre.x - 60, centre.y - 30, text, () => {
      deselectAll();
      finishChange('Node Alchemy executed');
    });
  });
}

export async function runLinkMissingLink() {
  if (!ready()) return;
  const link = board.selectedItem;
  if (link?.name() !== 'link-group') return;
  const [from, to] = link.getAttr('nodes') ?? [];
  if (!from || !to) return;
  if (from.getAttr('isTemplateItem') === true && to.getAttr('isTemplateItem') === true) {
    await alertUser('テンプレートの基幹リンクを改変することはできません。');
    return;
  }
  const provider = aiProvider();
  const linkType = link.getAttr('linkType') || 'arrow';
  const label = link.findOne('.link-label')?.text() ?? '';
  const ends = {
    from: { title: titleOf(from) || '起点', contentText: contentOf(from) },
    to: { title: titleOf(to) || '終点', contentText: contentOf(to) },
  };
  const instruction = await askInstruction('何を生成させますか？', storedOr(await get('lastMissingLinkPrompt'), INSTRUCTION_FALLBACK.missingLink));
  if (instruction === null) return;
  await board.store.set('lastMissingLinkPrompt', instruction);
  await board.store.save();
  const length = storedOr(await get('faMaxTokens'), 200);
  const pts = (link.findOne('.link-shape') ?? link.findOne('.link-shape-1'))?.points() ?? [0, 0, 0, 0];
  const place = { x: (pts[0] + pts[2]) / 2, y: (pts[1] + pts[3]) / 2 };
  const request = { system: SYSTEM.missingLink, user: missingLinkPrompt({ instruction, ...ends, linkType, label, length }), maxTokens: length };
  await runTask('Missing Link (Canvas)', provider, request, (text) => {
    const made = growNode(place.x - 60, place.y - 60, text, () => {
      link.destroy();
      const first = createLink(from, made, linkType);
      if (label) setLinkLabel(first, label);
      createLink(made, to, linkType);
      deselectAll();
      finishChange('IP Missing Link executed');
    });
  });
}

const editorField = () => document.getElementById('ip-content-editor');

export async function runTemplateCompletion() {
  if (!ready()) return;
  const node = board.editingNodeId ? findNode(board.editingNodeId) : null;
  const field = editorField();
  if (!node || !field) return;
  const parentId = node.getAttr('parentId');
  if (!parentId) return void alertUser('このノードには親グループが設定されていません。');
  const group = board.layer.getChildren((c) => c.name() === 'container-group' && c.id() === parentId)[0];
  if (!group) return void alertUser('親テンプレートグループが見つかりません。');
  if (group.getAttr('isTemplateRoot') !== true) return void alertUser('親グループがテンプレートルートとして設定されていません。');
  const archetype = group.getAttr('archetype') || 'unknown';
  if (archetype === 'greimas') return void alertUser('行為者モデル（Actantial model）は構造設計用のため、文章の自動補完には対応していません。');
  const provider = aiProvider();
  const members = group.getAttr('childNodeIds') ?? [];
  const { plan, step } = templatePlan(members, (id) => {
    const n = findNode(id);
    return n ? titleOf(n) : null;
  }, node.id());
  const caret = field.selectionStart;
  const limit = contextLimit(await get('aiContextLimit'), provider, 2000);
  const context = caretContext(field.value, caret, limit);
  const maxTokens = numberOr(await get('aiMaxTokens'), 1000);
  const request = { system: SYSTEM.template, user: templatePrompt({ archetype, plan, step, context }), maxTokens, geminiModel: 'gemini-1.5-flash' };
  await runTask('Template Completion', provider, request, (text) => {
    // As a user's typing: the field's own text replaces the selection, as text.
    field.setRangeText(text, caret, Math.max(caret, field.selectionEnd), 'end');
    field.scrollTop = field.scrollHeight;
    field.focus();
  });
}

/** The AI button and Ctrl+Shift+F: the first action that fits the board's state. */
export function dispatchBoardAi() {
  if (board.isNodeEditorOpen) return runTemplateCompletion();
  if (board.selectedItem?.name() === 'link-group') return runLinkMissingLink();
  if (board.selectedNodes.length > 1 && !board.isEditing) return runNodeAlchemy();
  if (board.selectedNodes.length === 1 && !board.isEditing) return runFreeAssociation();
  return undefined;
}
