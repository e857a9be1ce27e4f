// What the editor's AI actions and the chat window fall back to when a
// setting is missing: the models and the local server's address.
export const DEFAULT_LOCAL_URL = 'http://127.0.0.1:1234/v1/chat/completions';

export const MODEL_DEFAULTS = {
  gemini: 'gemini-2.5-flash',
  groq: 'llama-3.3-70b-versatile',
  local: 'local-model',
  fim: 'qwen2.5-coder:1.5b',
};

/** A stored model name, or the default when it is missing or empty. */
export const modelOr = (stored, fallback) => (typeof stored === 'string' && stored !== '' ? stored : fallback);

/** A stored whole number (a text is read as a decimal integer); NaN when unreadable. */
export const storedInt = (v) => (typeof v === 'number' ? Math.trunc(v) : typeof v === 'string' ? parseInt(v, 10) : NaN);
