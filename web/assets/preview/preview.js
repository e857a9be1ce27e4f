import '../shared/frame.css';
import './preview.css';
