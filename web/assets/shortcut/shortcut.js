import '../shared/frame.css';
import './shortcut.css';
