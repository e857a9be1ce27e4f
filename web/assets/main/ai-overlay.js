// The main editor's busy overlay: the shared one, with the editor's heading.
import { setAiOverlay, setThinkingStyle } from '../shared/ai-overlay.js';

export const updateAiThinkingStyle = (app) => setThinkingStyle(app.state.showAiThinkingOverlay);

export function setAiLoading(app, on) {
  setAiOverlay(on, { shown: app.state.showAiThinkingOverlay, heading: 'AI is writing...', mode: app.state.aiThinkingMode });
}
