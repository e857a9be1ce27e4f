// Tells the user, in the window, that a settings file could not be read and
// where its copy was kept: asks the program once the listener is in place,
// and hears later news as it comes.
import { emit, listen } from '../shared/host.js';
import { NOTICE_TITLE, unreadableNoticeText } from './unreadable-notice-text.js';

function box() {
  let el = document.getElementById('settings-unreadable-notice');
  if (el) return el;
  el = document.createElement('div');
  el.id = 'settings-unreadable-notice';
  el.setAttribute('role', 'alert');
  Object.assign(el.style, {
    position: 'fixed', top: '40px', left: '50%', transform: 'translateX(-50%)', zIndex: '10000',
    maxWidth: '80%', padding: '10px 14px', borderRadius: '6px', background: '#fff4d6', color: '#3a2a00',
    border: '1px solid #d9a400', boxShadow: '0 2px 10px rgba(0,0,0,0.25)', fontSize: '13px',
    overflowWrap: 'anywhere', userSelect: 'text',
  });
  const title = document.createElement('strong');
  title.textContent = NOTICE_TITLE;
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'notice-close';
  close.textContent = '閉じる';
  close.style.marginLeft = '12px';
  close.addEventListener('click', () => el.remove());
  el.append(title, close);
  document.body.append(el);
  return el;
}

listen('settings-file-unreadable', ({ payload }) => {
  if (!payload || typeof payload.file !== 'string' || typeof payload.copy !== 'string') return;
  const p = document.createElement('p');
  p.className = 'notice-text';
  p.style.margin = '6px 0 0';
  p.textContent = unreadableNoticeText(payload);
  box().append(p);
});

emit('settings-notices-wanted', null).catch(() => {});
