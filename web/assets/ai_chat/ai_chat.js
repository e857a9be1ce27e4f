import '../shared/frame.css';
import './ai_chat.css';
