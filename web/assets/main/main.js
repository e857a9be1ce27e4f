/* main page */
import '../shared/frame.css';
import './main.css';
import './unreadable-notice.js';
import { EditorApp } from './app.js';

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => EditorApp.create(), { once: true });
else EditorApp.create();
