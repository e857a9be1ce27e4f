// What the board's AI actions send and how a reply becomes nodes: prompts,
// request bodies, reply reading, idea lines, node text and placement. No
// network and no page here; ai-actions.js does the sending and the drawing.
import { DEFAULT_LOCAL_URL, MODEL_DEFAULTS, modelOr } from '../shared/ai-settings.js';
import { geminiUrl } from '../shared/ai-endpoints.js';

export { DEFAULT_LOCAL_URL, MODEL_DEFAULTS, modelOr };

export const SYSTEM = {
  freeAssociation: 'あなたは創造的なブレインストーミングのアシスタントです。余計な前置きや説明、マークダウンの装飾は一切出力せず、結果のテキストのみを出力してください。',
  alchemy: 'あなたは創造的なブレインストーミングのアシスタントです。提示された複数の異なるアイデアや要素を踏まえて、ユーザーの指示に従って新しいアイデアを生み出してください。余計な前置きやマークダウンは不要です。',
  missingLink: 'あなたは創造的なプロットメイカーです。提示された「起点」と「終点」のギャップを埋める、論理的かつドラマチックな「ミッシングリンク（繋ぎの展開）」を提案してください。余計な前置きやマークダウンは不要です。',
  template: 'あなたはプロの小説家です。物語の構造（アーキタイプ）を理解し、全体の流れに沿った執筆を行います。',
};

export const INSTRUCTION_FALLBACK = {
  alchemy: 'これらの要素を組み合わせた新しいプロット展開',
  missingLink: 'この2つの間を繋ぐ出来事や展開',
};

export const ARCHETYPE_STAGES = {
  'heros-journey': ['日常の世界', '冒険への誘い', '冒険の拒絶', '賢者との出会い', '第一関門突破', '試練、仲間、敵', '最も危険な場所', '最大の試練', '報酬', '帰路', '復活', '宝物との帰還'],
  'beat-sheet': ['オープニング', '事件の発生', '決意', '新しい世界', '挫折', '絶望', '転機', '反撃', 'クライマックス', '最後の障害', '決着', 'エンディング'],
  'three-act-structure': ['第一幕：発端', '第二幕：葛藤', '第三幕：結末'],
};

export const NO_REPLY = 'AIから有効な応答が得られませんでした。';
export const NO_IDEAS = 'パース可能なアイデアがありませんでした。';

const isCloud = (provider) => provider === 'gemini' || provider === 'groq';

/** `faMaxTokens` as stored, or the fallback when it is missing, empty or 0. */
export const storedOr = (v, fallback) => (v === undefined || v === null || v === '' || v === 0 ? fallback : v);

/** A stored number setting: missing, empty, not a number or 0 gives the fallback. */
export const numberOr = (v, fallback) => {
  const n = v === null || v === undefined || v === '' ? NaN : Number(v);
  return Number.isFinite(n) && n !== 0 ? n : fallback;
};

/** The context limit: `aiContextLimit` or 2000, at most `cloudCap` for the cloud services. */
export function contextLimit(stored, provider, cloudCap) {
  const limit = numberOr(stored, 2000);
  if (isCloud(provider) && limit > cloudCap) {
    console.warn(`Cloud AI context limited to ${cloudCap}`);
    return cloudCap;
  }
  return limit;
}

// ---- prompts

export const freeAssociationPrompt = (word, limit) =>
  [
    `「${word}」という言葉から連想される、あるいはそれに続く創造的なアイデアを3つ出力してください。`,
    '条件：',
    `- 1つのアイデアにつき ${limit}文字以内 に収めること`,
    '- 3つのアイデアを改行で区切って出力すること（箇条書きの「・」などは不要）',
  ].join('\n');

/** The elements text of alchemy: one heading and text per node, cut at the limit. */
export function alchemyElements(nodes, limit) {
  let text = '';
  nodes.forEach((n, i) => {
    text += `【要素 ${i + 1}: ${n.title}】\n${n.contentText}\n\n`;
  });
  return text.length > limit ? `${text.slice(0, limit)}\n\n(※文字数制限により以降カット)` : text;
}

export const alchemyPrompt = (instruction, length, elements) =>
  [`以下の複数の要素と矛盾なく調和する、新たな「${instruction}」を提案してください。`, `出力は ${length}文字以内 に収めてください。`, '', elements].join('\n');

const RELATIONS = {
  arrow: ['一方通行の作用・影響', (f, t) => `「${f}」から「${t}」へと働きかける関係性です。`],
  double_arrow: ['相互作用・対立', (f, t) => `「${f}」と「${t}」が互いに影響し合う、あるいは対立する関係性です。`],
  line: ['関連・付随', (f, t) => `「${f}」と「${t}」の間に何らかの繋がりがある状態です。`],
};

export function relationOf(type, from, to) {
  const r = Object.hasOwn(RELATIONS, type) ? RELATIONS[type] : null;
  return r ? { type: r[0], summary: r[1](from, to) } : { type: '', summary: '' };
}

export function missingLinkPrompt({ instruction, from, to, linkType, label, length }) {
  const rel = relationOf(linkType, from.title, to.title);
  const lines = [
    `以下の2つの要素（起点と終点）の間に介在し、両者を繋ぐための「${instruction}」を提案してください。`,
    '',
    '【起点】',
    `タイトル: ${from.title}`,
    `内容: ${from.contentText}`,
    '',
    '【終点】',
    `タイトル: ${to.title}`,
    `内容: ${to.contentText}`,
    '',
    '【現在の二者の関係性】',
    `タイプ: ${rel.type}`,
    `概要: ${rel.summary}`,
    label ? `具体的な作用の内容: 「${label}」` : '具体的な作用の詳細は未定義です。',
    '',
    '【指示】',
    '上記の「関係性」を踏まえ、起点から終点へと至るまでの論理的なミッシングリンク（繋ぎの展開）を執筆してください。',
    `出力は ${length}文字以内 に収め、続きの文章のみを出力してください。`,
  ];
  return `\n${lines.map((l) => `${l}\n`).join('')}`;
}

export const stageList = (archetype) =>
  (Object.hasOwn(ARCHETYPE_STAGES, archetype) ? ARCHETYPE_STAGES[archetype] : []).map((s, i) => `${i + 1}. ${s}`).join('\n');

/**
 * The plan of a template group: one line per member that still exists, by its
 * position in the list (a gone member uses up its position), and the step of
 * `currentId` (0 when it is not listed).
 */
export function templatePlan(childNodeIds, titleOf, currentId) {
  let plan = '';
  let step = 0;
  childNodeIds.forEach((id, i) => {
    if (id === currentId && step === 0) step = i + 1;
    const title = titleOf(id);
    if (title === null || title === undefined) return;
    const shown = title.length > 80 ? `${title.slice(0, 80)}...` : title;
    plan += `${i + 1}. ${shown}\n`;
  });
  return { plan, step };
}

export const templatePrompt = ({ archetype, plan, step, context }) =>
  [
    `あなたは「${archetype}」という構造に沿って執筆しています。`,
    '本来の構成：',
    stageList(archetype),
    '',
    '現在の計画（各ノードのタイトル）：',
    plan,
    '',
    `現在は 【第${step}ステップ】 を執筆中です。`,
    '以下の続きを、文体やトーンを維持し、前後の流れと矛盾しないように執筆してください。',
    '出力は続きの文章のみとし、解説や挨拶は不要です。',
    '',
    '【これまでの文章】',
    context,
  ].join('\n');

/** The text before the caret that template completion sends. */
export const caretContext = (text, caret, limit) => text.slice(Math.max(0, caret - limit), caret);

// ---- requests and replies

const STATUS_LABEL = { gemini: 'Gemini API Error', groq: 'Groq API Error' };
export const statusLabel = (provider) => STATUS_LABEL[provider] ?? 'Local LLM API Error';

/**
 * One request of a board action. `maxTokens` undefined: no `max_tokens`
 * member (free association). Keys go only into their header.
 */
export function boardRequest(provider, { base, url, apiKey, model, system, user, maxTokens }) {
  if (provider === 'gemini') {
    return {
      url: geminiUrl(base, model),
      headers: { 'Content-Type': 'application/json', 'x-goog-api-key': apiKey },
      body: JSON.stringify({ contents: [{ role: 'user', parts: [{ text: user }] }], systemInstruction: { parts: [{ text: system }] } }),
    };
  }
  const body = {
    model,
    messages: [
      { role: 'system', content: system },
      { role: 'user', content: user },
    ],
  };
  if (maxTokens !== undefined) body.max_tokens = maxTokens;
  body.temperature = 0.7;
  const headers = { 'Content-Type': 'application/json' };
  if (provider === 'groq') headers.Authorization = `Bearer ${apiKey}`;
  return { url: provider === 'groq' ? `${base}/openai/v1/chat/completions` : url, headers, body: JSON.stringify(body) };
}

/** The reply text, or '' when any member on its path is missing. */
export function readBoardReply(provider, data) {
  const text = provider === 'gemini' ? data?.candidates?.[0]?.content?.parts?.[0]?.text : data?.choices?.[0]?.message?.content;
  return typeof text === 'string' ? text : '';
}

// ---- from a reply to nodes

/** The usable idea lines of a free-association reply, at most three. */
export function parseIdeas(reply) {
  const lines = reply
    .split('\n')
    .map((l) => l.replace(/^[-・*1-9.\s]+/u, '').trim())
    .filter((l) => l !== '');
  return lines.slice(0, 3);
}

/** A node's title and content text from a reply text. */
export function nodeTextOf(text) {
  const long = text.length > 50 || text.includes('\n');
  const first = text.split('\n')[0].slice(0, 50);
  return { title: long ? `${first}...` : first, content: long ? text : '' };
}

/** Where idea k of m goes around a source centre: its top-left corner. */
export function ideaTarget(centre, k, m) {
  const a = ((-90 + (k * 360) / m) * Math.PI) / 180;
  return { x: centre.x + 250 * Math.cos(a) - 60, y: centre.y + 250 * Math.sin(a) - 30 };
}
