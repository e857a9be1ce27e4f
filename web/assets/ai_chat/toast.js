// Short confirmations at the bottom right; each leaves after three seconds.
export const TOAST_MS = 3000;

export function showToast(container, text) {
  if (!container) return;
  const toast = document.createElement('div');
  toast.className = 'toast-notification show';
  toast.textContent = String(text);
  container.append(toast);
  setTimeout(() => toast.remove(), TOAST_MS);
}
