import '../shared/frame.css';
import './export.css';
