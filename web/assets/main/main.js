import '../shared/frame.css';
import './main.css';
import { currentWindow } from '../shared/window.js';

// The window is created hidden and shown once the page has started.
currentWindow().show();
