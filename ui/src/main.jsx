// Entry of the page's script: renders the frame into #root.
import { render } from 'preact';
import { App } from './frame/App.jsx';
import './style.css';

render(<App />, document.getElementById('root'));
