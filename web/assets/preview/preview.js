/* 縦書きプレビュー */
import '../shared/title-buttons.css';
import '../shared/window-layer.css';
import './preview.css';
import '../shared/painting.js';
import { initPreviewPage } from './app.js';

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => initPreviewPage());
else initPreviewPage();
