// The editor AI actions' texts and cuts: prompts, context windows, the reply
// cap, the Edit result block and the code reply's clean-up. Lengths and
// positions are UTF-16 code units, the editor's own unit. No page here.
import { storedInt } from './ai-requests.js';

export const PROMPTS = {
  completion: 'あなたは小説の執筆アシスタントです。渡された文章の続きを、文体やトーンを維持したまま執筆してください。続きの文章のみを出力し、挨拶や説明は不要です。',
  missingLink: [
    'あなたは執筆アシスタントです。',
    '提示された「前半の文章」と「後半の文章」の間を自然に繋ぐ文章を執筆してください。',
    '文体やトーンは前後の文章に合わせてください。',
    '前半の末尾や後半の冒頭を繰り返さず、その間の出来事のみを出力してください。',
    '挨拶や説明は不要です。',
  ].join('\n'),
  translate: 'あなたはプロの翻訳家です。以下のテキストが日本語なら英語に、英語なら自然な日本語に翻訳してください。翻訳結果のみを出力し、解説は不要です。',
  summary: (n) => `あなたは優秀な編集者です。以下のテキストを**日本語で、およそ${n}文字以内**で要約してください。重要なポイントを逃さず、かつ簡潔にまとめてください。要約結果のみを出力してください。`,
  rewrite: 'あなたは文章のプロです。以下のテキストを、より分かりやすく、読みやすい文章にリライト（推敲）してください。元の意味を保ったまま、表現を洗練させてください。リライト結果のみを出力してください。',
};

export const isBlank = (s) => s.trim() === '';

export const isCloud = (provider) => provider === 'gemini' || provider === 'groq';

/** A stored number, or `fallback` when missing, 0 or unreadable. */
export const numberOr = (v, fallback) => storedInt(v) || fallback;

/** The context limit of an action: the stored limit, clamped to `cloudMax` for the cloud providers. */
export function contextLimit(stored, provider, cloudMax) {
  const limit = numberOr(stored, 2000);
  if (isCloud(provider) && limit > cloudMax) {
    console.warn(`Cloud AIのコンテキスト長は安全のため ${cloudMax} 字以下に制限されます`);
    return cloudMax;
  }
  return limit;
}

/** The Completion's context: up to `limit` units before the caret. */
export const completionContext = (doc, caret, limit) => doc.slice(Math.max(0, caret - limit), caret);

/** The Missing Link's two sides: two thirds of the limit before the caret, one third after. */
export function missingLinkSides(doc, caret, limit) {
  return {
    before: doc.slice(Math.max(0, caret - Math.floor(limit * 0.66)), caret),
    after: doc.slice(caret, Math.min(doc.length, caret + Math.floor(limit * 0.33))),
  };
}

export const missingLinkRequest = (before, after) =>
  ['', '【前半の文章】', before, '', '【後半の文章】', after, '', '【指示】', '上記の間を埋める文章を執筆してください。'].map((l) => l + '\n').join('');

/** The Completion's reply cut to `cap`, ending at the last "。" when that lies in its last fifth. */
export function capReply(reply, cap) {
  if (reply.length <= cap) return reply;
  console.log(`AI Output truncated: ${reply.length} -> ${cap}`);
  const cut = reply.slice(0, cap);
  const stop = cut.lastIndexOf('。');
  return stop > 0.8 * cap ? cut.slice(0, stop + 1) : cut;
}

const RULE = '-'.repeat(16);

export const resultBlock = (label, reply) => `\n\n${label}\n${RULE}\n${reply}\n${RULE}\n`;

export const EDIT_KINDS = {
  translate: { prompt: () => PROMPTS.translate, label: () => '[Translate]' },
  summary: { prompt: (n) => PROMPTS.summary(n), label: (n) => `[Summarize] (${n} chars)` },
  rewrite: { prompt: () => PROMPTS.rewrite, label: () => '[Rewrite]' },
};

/** The code completion's reply without thoughts, fences and trailing white space. */
export function cleanCodeReply(reply) {
  return reply
    .replace(/<thought>[\s\S]*?<\/thought>/gi, '')
    .replace(/```[A-Za-z]*\n/g, '')
    .replace(/```/g, '')
    .replace(/\s+$/, '');
}

/** The code completion's two sides: 2500 units each way. */
export const codeSides = (doc, caret) => ({
  before: doc.slice(Math.max(0, caret - 2500), caret),
  after: doc.slice(caret, Math.min(doc.length, caret + 2500)),
});
