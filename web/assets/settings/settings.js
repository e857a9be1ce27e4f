import '../shared/frame.css';
import './settings.css';
