/* Markdown Preview */
import '../shared/title-buttons.css';
import './markdown.css';
import { type as osType } from '../shared/os.js';
import { initMarkdownPreviewPage } from './app.js';

if (osType() === 'macos') document.body.classList.add('is-mac');

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => initMarkdownPreviewPage());
else initMarkdownPreviewPage();
