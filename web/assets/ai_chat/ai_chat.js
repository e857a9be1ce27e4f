/* AI Chat */
import './ai_chat.css';
import { startChatPage } from './page.js';

startChatPage();
