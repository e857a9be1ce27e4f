import { editorReady } from '../tests/e2e/main-helpers.mjs';

// The synthetic board the idea-board benches load: a grid of nodes, linked
// along each row and then down the columns, every tenth link labelled.
export function benchBoard(nodes, links, { cols = 50, text = () => '' } = {}) {
  const ids = Array.from({ length: nodes }, (_, i) => `node_bench-${i}`);
  const snap = {
    nodes: ids.map((id, i) => ({ id, x: (i % cols) * 160, y: Math.floor(i / cols) * 90, title: `場面 ${i}`, contentText: text(i), isTemplateItem: false, placeholder: '', parentId: null })),
    links: [],
    groups: [],
  };
  for (let i = 0; snap.links.length < links; i++) {
    const from = i % nodes;
    const to = snap.links.length < nodes - 1 ? from + 1 : (from + cols) % nodes;
    snap.links.push({ id: `link_bench-${snap.links.length}`, from: ids[from], to: ids[to], type: 'arrow', label: i % 10 === 0 ? '伏線' : '' });
  }
  return snap;
}

/** The main editor up, then the idea board opened and started. */
export async function openBoard(s) {
  await editorReady(s);
  await s.invoke('open_idea_processor', {});
  await s.window('idea_processor');
  await s.waitForPage(() => window.__ideaBoard?.board.started, { timeout: 30000 });
}
