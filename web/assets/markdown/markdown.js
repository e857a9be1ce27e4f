import '../shared/frame.css';
import './markdown.css';
