// The provider settings record of the chat window, from the store at start
// and from the settings window's changes later.
import { storedInt } from '../shared/ai-settings.js';

// Store key -> record field, for the fields a change replaces.
export const PROVIDER_FIELDS = {
  geminiApiKey: 'geminiApiKey',
  geminiModel: 'geminiModel',
  groqApiKey: 'groqApiKey',
  groqModel: 'groqModel',
  localLlmUrl: 'localUrl',
  localLlmModel: 'localModel',
  aiSystemPrompt: 'systemPrompt',
  aiMaxTokens: 'maxTokens',
};

export const PROVIDER_LABELS = { gemini: 'Gemini', groq: 'Groq', local: 'Local LLM' };

/** The selector's text for a provider value: any other value is the local server. */
export const providerLabel = (apiType) => PROVIDER_LABELS[apiType === 'gemini' || apiType === 'groq' ? apiType : 'local'];

const present = (v) => v !== undefined && v !== null && v !== '';

/** The record built from the stored values at page start. */
export function settingsFromStore(stored) {
  const apiType = present(stored.selectedApiType) ? String(stored.selectedApiType) : 'gemini';
  const record = { apiType };
  for (const [key, field] of Object.entries(PROVIDER_FIELDS)) {
    if (key === 'aiMaxTokens') continue;
    if (present(stored[key])) record[field] = String(stored[key]);
  }
  record.maxTokens = storedInt(stored.aiMaxTokens) || 2000;
  return record;
}

/** A settings-changed payload's provider fields into the record (null leaves a field alone). */
export function applyProviderChange(record, payload) {
  for (const [key, field] of Object.entries(PROVIDER_FIELDS)) {
    const v = payload[key];
    if (v === undefined || v === null) continue;
    record[field] = key === 'aiMaxTokens' ? storedInt(v) || 2000 : String(v);
  }
  if (present(payload.selectedApiType)) record.apiType = String(payload.selectedApiType);
  return record;
}
