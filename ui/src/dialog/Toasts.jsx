import { useEffect, useState } from 'preact/hooks';
import { TOAST_MS, onToast } from './toast.js';

/** The confirmations of the last saves, each leaving by itself after TOAST_MS. */
export function Toasts() {
  const [toasts, setToasts] = useState([]);
  useEffect(() => onToast((toast) => {
    setToasts((current) => [...current, toast]);
    setTimeout(() => setToasts((current) => current.filter((t) => t.id !== toast.id)), TOAST_MS);
  }), []);
  if (toasts.length === 0) return null;
  return (
    <div class="toasts" role="status" aria-live="polite">
      {toasts.map((toast) => <div class="toast" key={toast.id}>{toast.text}</div>)}
    </div>
  );
}
