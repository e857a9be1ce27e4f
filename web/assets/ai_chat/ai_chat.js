/* AI Chat */
import './ai_chat.css';
import '../shared/painting.js';
import { startChatPage } from './page.js';

startChatPage();
