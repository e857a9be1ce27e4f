// Settings of the AI requests that every page reads the same way: the local
// server's default address, the default models, and how stored values are read.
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

/** The local chat URL as stored, or the default when it is missing or empty. */
export const localUrlOr = (stored) => (typeof stored === 'string' && stored !== '' ? stored : DEFAULT_LOCAL_URL);
