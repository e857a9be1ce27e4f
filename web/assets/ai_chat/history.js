// The conversation's rules, apart from the page: what is sent, how edit,
// delete and regenerate cut the list, and how a streamed reply lands.

/** The assistant entry that stands for a reply not yet begun. */
export const PLACEHOLDER = '...';

export const isPlaceholder = (m) => m?.role === 'assistant' && m.content === PLACEHOLDER;

/** The list the client answers: the page's list without a trailing placeholder. */
export const historyToSend = (messages) => (isPlaceholder(messages.at(-1)) ? messages.slice(0, -1) : messages.slice());

/** Whether the client would send anything for this history (its last entry is the user's). */
export const canSend = (history) => history.at(-1)?.role === 'user';

/** The first `i` entries: what edit, delete and regenerate of entry i keep. */
export const cutBefore = (messages, i) => messages.slice(0, Math.max(0, i));

/**
 * Regenerating entry i asks again with the entries before it. When those do
 * not end with a user entry there is nothing to ask: null, and nothing changes.
 */
export function regenerateFrom(messages, i) {
  const kept = cutBefore(messages, i);
  return canSend(kept) ? kept : null;
}

/** The edit's new text, or null when the edit only closes its box (blank or unchanged). */
export function editedText(oldContent, typed) {
  const text = String(typed).trim();
  return text === '' || text === oldContent ? null : text;
}

/** A streamed update: the last assistant entry takes the text, else one is appended. Returns the changed index. */
export function applyReply(messages, text) {
  const last = messages.at(-1);
  if (last?.role === 'assistant') {
    last.content = text;
  } else {
    messages.push({ role: 'assistant', content: text });
  }
  return messages.length - 1;
}

/** Gemini's turns for the entries before the new message: "model" for the assistant, other roles unchanged. */
export const geminiTurns = (history) =>
  history.map((m) => ({ role: m.role === 'user' ? 'user' : m.role === 'assistant' ? 'model' : m.role, parts: [{ text: m.content }] }));

/** OpenAI-style messages: the system prompt first when there is one, then every entry as it is. */
export function chatMessagesFor(history, systemPrompt) {
  const out = systemPrompt ? [{ role: 'system', content: systemPrompt }] : [];
  for (const m of history) out.push({ role: m.role, content: m.content });
  return out;
}

/** The reply limit: the setting, or 2000 when it is 0 or missing. */
export const replyLimit = (maxTokens) => {
  const n = Number(maxTokens);
  return Number.isFinite(n) && n > 0 ? n : 2000;
};
