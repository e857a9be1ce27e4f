// Reading a streamed OpenAI-style chat completion: "data: " lines carrying
// choices[0].delta.content, cut into lines across network chunks, decoded as
// a UTF-8 stream. No page and no network here: the client hands in the reader.

/** A stream that sends nothing for this long ends with an error. */
export const IDLE_MS = 120_000;

export const DONE_LINE = 'data: [DONE]';

/** Splits decoded text into complete lines; the unfinished tail waits for more. */
export function lineSplitter() {
  let carry = '';
  return {
    push(text) {
      const parts = (carry + text).split('\n');
      carry = parts.pop();
      return parts;
    },
    /** The last line, which the server may have sent without a line feed. */
    rest() {
      const r = carry;
      carry = '';
      return r;
    },
  };
}

/** The text piece a line carries, or null for anything else (blank, comment, event, "data:" without its space, [DONE], bad JSON). */
export function deltaOf(raw) {
  const line = raw.trim();
  if (line === '' || line === DONE_LINE || !line.startsWith('data: ')) return null;
  try {
    const c = JSON.parse(line.slice(6))?.choices?.[0]?.delta?.content;
    return typeof c === 'string' && c !== '' ? c : null;
  } catch {
    return null;
  }
}

/** Settles with `promise`, or fails when it takes longer than `ms`. */
export function withinIdle(promise, ms, onTimeout) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => {
      // First the failure: cancelling may settle the pending read at once.
      reject(new Error(`No data from the AI service for ${ms / 1000} s`));
      onTimeout?.();
    }, ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

/**
 * Reads the whole reply from a byte-chunk reader ({read, cancel}). `onText`
 * gets the reply so far after each piece. Stops at "data: [DONE]" (a server
 * may keep the connection open after it), after a reply longer than
 * `4 * limit` (that piece included), or when the server closes; a last line
 * without a line feed still counts. Resolves to the final reply.
 */
export async function readChatStream(reader, { limit, onText, idleMs = IDLE_MS }) {
  const decoder = new TextDecoder('utf-8');
  const lines = lineSplitter();
  let reply = '';
  // true: stop reading, the reply is final.
  const take = (line) => {
    if (line.trim() === DONE_LINE) return true;
    const piece = deltaOf(line);
    if (piece === null) return false;
    reply += piece;
    if (reply.length > 4 * limit) return true;
    onText(reply);
    return false;
  };
  for (;;) {
    const { value, done } = await withinIdle(reader.read(), idleMs, () => reader.cancel().catch(() => {}));
    const text = done ? decoder.decode() : decoder.decode(value, { stream: true });
    const complete = lines.push(text);
    if (done) complete.push(lines.rest());
    for (const line of complete) {
      if (take(line)) {
        await reader.cancel().catch(() => {});
        return reply;
      }
    }
    if (done) return reply;
  }
}
