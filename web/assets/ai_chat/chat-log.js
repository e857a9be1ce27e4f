// Chat log files: the ChatLog the window writes, and the shapes it reads
// (a Gemini chat export, a ChatLog, an LM Studio conversation, a plain list of
// messages). Plain records in, plain records out: no markup is made here.
import { geminiChunkMessages, transcriptText } from '../shared/chat-transcript.js';

const textItem = (text) => ({ type: 'text', text });

/** The ChatLog record of a conversation, `createdAt` taken now. */
export function buildChatLog(messages, now = Date.now()) {
  return {
    name: 'AI',
    createdAt: now,
    messages: messages.map((m) => {
      const version =
        m.role === 'assistant'
          ? { role: 'assistant', type: 'multiStep', steps: [{ type: 'contentBlock', content: [textItem(m.content)] }] }
          : { role: 'user', type: 'singleStep', content: [textItem(m.content)] };
      return { currentlySelected: 0, versions: [version] };
    }),
  };
}

/** The file's text: two-space indent, non-ASCII as it is, no final line feed. */
export const chatLogText = (messages, now) => JSON.stringify(buildChatLog(messages, now), null, 2);

const nonEmptyText = (v) => typeof v === 'string' && v !== '';

/** The selected version of every entry of a ChatLog. */
export function readChatLogMessages(log) {
  if (!Array.isArray(log?.messages)) return [];
  const out = [];
  for (const entry of log.messages) {
    const version = entry?.versions?.[entry.currentlySelected ?? 0];
    if (!version) continue;
    const role = version.role === 'model' || version.role === 'AI' ? 'assistant' : version.role;
    let text = null;
    if (version.type === 'singleStep') {
      text = version.content?.[0]?.text;
    } else if (version.type === 'multiStep' && Array.isArray(version.steps)) {
      text = version.steps.find((s) => s?.type === 'contentBlock')?.content?.[0]?.text;
    }
    if (!nonEmptyText(text)) continue;
    out.push({ role: String(role ?? ''), content: text.trim() });
  }
  return out;
}

/** Entries of an LM Studio conversation or a plain list: non-empty role and content; other contents as JSON text. */
export function readMessageList(list) {
  const out = [];
  for (const m of list) {
    if (!m || typeof m !== 'object' || !nonEmptyText(m.role) || m.content === undefined || m.content === null || m.content === '') continue;
    out.push({ role: m.role, content: typeof m.content === 'string' ? m.content : JSON.stringify(m.content) });
  }
  return out;
}

/** The shape of a parsed log and its messages (possibly none); fails when no shape fits. */
export function readChatLog(data) {
  let format;
  let messages;
  if (data?.chunkedPrompt?.chunks !== undefined) {
    format = 'Gemini';
    const { chunks } = data.chunkedPrompt;
    if (!Array.isArray(chunks)) throw new TypeError('chunkedPrompt.chunks is not a list');
    messages = geminiChunkMessages(chunks);
  } else if (Array.isArray(data?.messages) && data.messages.length > 0 && data.messages[0]?.versions !== undefined) {
    format = 'Calvenor (Verdigris)';
    messages = readChatLogMessages(data);
  } else if (Array.isArray(data?.messages)) {
    format = 'LM Studio (Object)';
    messages = readMessageList(data.messages);
  } else if (Array.isArray(data)) {
    format = 'Generic Array';
    messages = readMessageList(data);
  } else {
    throw new Error('Unknown log format');
  }
  return { format, messages };
}

/** Send to Editor's text: the user's name for "user", the AI's for every other role. */
export const editorText = (messages, { userName, aiName }) => transcriptText(messages, (role) => (role === 'user' ? userName : aiName));

/** The toast of a failed load: the first 30 characters of the error's text form. */
export const loadErrorToast = (error) => `Load Error: ${String(error).slice(0, 30)}...`;
