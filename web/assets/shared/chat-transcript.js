// A conversation as editor text, and the messages of a Gemini chat export:
// what the chat window's Send to Editor and the main editor's import share.

/** "■ {name}\n\n{content}" per message, joined by a "---" line between blank lines. */
export const transcriptText = (messages, nameOf) =>
  messages.map((m) => `■ ${nameOf(m.role)}\n\n${m.content}`).join('\n\n---\n\n');

/**
 * The messages of a Gemini export's chunk list: thoughts and empty chunks
 * left out, "model" read as the assistant, any other role as the user.
 */
export const geminiChunkMessages = (chunks, { trim = false } = {}) =>
  chunks
    .filter((c) => c?.isThought !== true && c?.text !== '' && c?.text != null)
    .map((c) => ({ role: c.role === 'model' ? 'assistant' : 'user', content: trim ? String(c.text).trim() : String(c.text) }));
