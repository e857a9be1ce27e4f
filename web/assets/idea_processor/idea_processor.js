import '../shared/frame.css';
import './idea_processor.css';
