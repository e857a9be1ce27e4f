/* main page */
import '../shared/painting.js';
import '../shared/frame.css';
import '../shared/window-layer.css';
import './main.css';
import './appearance.css';
import './ai.css';
import '../shared/ai-overlay.css';
import './unreadable-notice.js';
import { createApp, start } from './app.js';
import { exposeForTests } from './test-handle.js';

function boot() {
  const app = createApp();
  exposeForTests(app);
  app.ready = start(app).catch((e) => console.error('Start-up failed:', e));
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot, { once: true });
else boot();
