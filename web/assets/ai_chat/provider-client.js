// The chat window's link to the AI providers: Gemini through its web SDK,
// Groq and a local server through streamed OpenAI-style chat completions.
// Every reply is reported whole so far through one callback; keys stay in
// the settings record and their request headers, never in a log or a URL.
import { GoogleGenerativeAI } from '@google/generative-ai';
import { geminiBase, groqBase } from '../shared/ai-endpoints.js';
import { DEFAULT_LOCAL_URL, MODEL_DEFAULTS, modelOr } from '../shared/ai-settings.js';
import { canSend, chatMessagesFor, geminiTurns, replyLimit } from './history.js';
import { IDLE_MS, readChatStream, withinIdle } from './stream-read.js';

const errorText = (e) => `Error: ${e instanceof Error ? `${e.name}: ${e.message}` : String(e)}`;

export class ChatProviderClient {
  /** options: `fetch`, `host` (the page API object), `idleMs`; tests hand in their own. */
  constructor(onUpdate, { fetch: fetchImpl, host, idleMs = IDLE_MS } = {}) {
    this.onUpdate = onUpdate;
    this.genAI = null;
    this.model = null;
    this.chatSession = null;
    this.currentSettings = { apiType: 'gemini' };
    this.fetch = fetchImpl ?? ((...a) => globalThis.fetch(...a));
    this.host = host;
    this.idleMs = idleMs;
  }

  async updateSettings(settings) {
    this.currentSettings = settings;
    const { apiType, geminiApiKey, geminiModel, systemPrompt } = settings;
    if (apiType !== 'gemini' || !geminiApiKey) return;
    this.genAI = new GoogleGenerativeAI(geminiApiKey);
    const params = { model: modelOr(geminiModel, MODEL_DEFAULTS.gemini) };
    if (systemPrompt) params.systemInstruction = systemPrompt;
    this.model = this.genAI.getGenerativeModel(params, { baseUrl: geminiBase(this.host) });
    this.startNewSession();
  }

  startNewSession() {
    if (this.currentSettings.apiType !== 'gemini' || !this.model) return;
    this.chatSession = this.newChat([]);
  }

  newChat(history) {
    return this.model.startChat({ history, generationConfig: { maxOutputTokens: replyLimit(this.currentSettings.maxTokens) } });
  }

  /**
   * Answers `history` (its last entry the user's). Resolves when the reply
   * has ended; returns false when nothing was sent. Once `signal` aborts, no
   * further update is reported: the page has moved on to another conversation.
   */
  async sendMessage(history, { signal } = {}) {
    if (!canSend(history)) return false;
    const report = (text, done) => {
      if (!signal?.aborted) this.onUpdate(text, done);
    };
    const { apiType } = this.currentSettings;
    if (apiType === 'gemini') await this.sendToGemini(history, report, signal);
    else if (apiType === 'groq') await this.sendToGroq(history, report, signal);
    else await this.sendToLocalLLM(history, report, signal);
    return true;
  }

  async sendToGemini(history, report, signal) {
    if (!this.chatSession) {
      report('Error: Gemini session not initialized.', true);
      return;
    }
    // The turn's own abort, so a stalled stream can be ended.
    const turn = new AbortController();
    const stop = () => turn.abort();
    signal?.addEventListener('abort', stop);
    try {
      const chat = this.newChat(geminiTurns(history.slice(0, -1)));
      const result = await withinIdle(chat.sendMessageStream(history.at(-1).content, { signal: turn.signal }), this.idleMs, stop);
      const chunks = result.stream[Symbol.asyncIterator]();
      let reply = '';
      for (;;) {
        const { value, done } = await withinIdle(chunks.next(), this.idleMs, stop);
        if (done) break;
        reply += value.text();
        report(reply, false);
      }
      report(reply, true);
    } catch (e) {
      if (signal?.aborted) return;
      console.error('Gemini Error:', e);
      report(errorText(e), true);
    } finally {
      signal?.removeEventListener('abort', stop);
    }
  }

  async sendToGroq(history, report, signal) {
    const { groqApiKey, groqModel } = this.currentSettings;
    if (!groqApiKey) {
      report('Error: Groq API Key is not set.', true);
      return;
    }
    const headers = { 'Content-Type': 'application/json', Authorization: `Bearer ${groqApiKey}` };
    await this.fetchOpenAICompatibleStream(`${groqBase(this.host)}/openai/v1/chat/completions`, modelOr(groqModel, MODEL_DEFAULTS.groq), history, headers, report, signal);
  }

  async sendToLocalLLM(history, report, signal) {
    const { localUrl, localModel } = this.currentSettings;
    await this.fetchOpenAICompatibleStream(localUrl || DEFAULT_LOCAL_URL, modelOr(localModel, MODEL_DEFAULTS.local), history, { 'Content-Type': 'application/json' }, report, signal);
  }

  async fetchOpenAICompatibleStream(url, model, history, headers, report = (t, d) => this.onUpdate(t, d), signal) {
    const limit = replyLimit(this.currentSettings.maxTokens);
    const body = JSON.stringify({ messages: chatMessagesFor(history, this.currentSettings.systemPrompt), stream: true, max_tokens: limit, temperature: 0.7, model });
    const turn = new AbortController();
    const stop = () => turn.abort();
    signal?.addEventListener('abort', stop);
    try {
      const res = await withinIdle(this.fetch(url, { method: 'POST', headers, body, signal: turn.signal }), this.idleMs, stop);
      if (!res.ok) {
        const data = await res.json().catch(() => ({}));
        throw new Error(data?.error?.message || `Status ${res.status}`);
      }
      if (!res.body) throw new Error('No response body');
      const reply = await readChatStream(res.body.getReader(), { limit, idleMs: this.idleMs, onText: (t) => report(t, false) });
      report(reply, true);
    } catch (e) {
      if (signal?.aborted) return;
      console.error('Stream Error:', e);
      report(errorText(e), true);
    } finally {
      signal?.removeEventListener('abort', stop);
    }
  }
}
