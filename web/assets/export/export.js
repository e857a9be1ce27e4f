/* エクスポート */
import './export.css';
import { initExportPage } from './app.js';

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => initExportPage());
else initExportPage();
