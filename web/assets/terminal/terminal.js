import '../shared/frame.css';
import './terminal.css';
