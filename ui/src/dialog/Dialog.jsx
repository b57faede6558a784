import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { DiscardPrompt } from './DiscardPrompt.jsx';
import { isTopDialog, pushDialog } from './dialogStack.js';
import { firstField, wrappedFocus } from './focusables.js';

let lastDialogId = 0;

/**
 * The behaviour every dialog shares, around its content: the dimmed
 * overlay; the focus on the first field on opening; Tab and Shift+Tab kept
 * inside; Escape, or a click that both starts and ends on the overlay, closes
 * it, after asking « Abandonner la saisie ? » once the user typed or chose
 * anything in it (a press inside released over the overlay is no click on
 * it). Takes `className` (the dialog's classes), `label` (its accessible
 * name), `onClose`, `onEdit` (called on every edit, e.g. to hide a message
 * whose cause may be fixed) and the content.
 */
export function Dialog({ className = 'modal', label, onClose, onEdit, children }) {
  const box = useRef(null);
  const prompt = useRef(null);
  const id = useRef(0);
  if (id.current === 0) id.current = ++lastDialogId;
  const typed = useRef(false);
  const pressedOnOverlay = useRef(false);
  const [asking, setAsking] = useState(false);
  // The key handler lives as long as the dialog: it reads the latest props here.
  const latest = useRef({});
  latest.current = { onClose, asking };

  const requestClose = () => {
    if (typed.current) setAsking(true);
    else latest.current.onClose();
  };
  const requestCloseRef = useRef(requestClose);
  requestCloseRef.current = requestClose;

  // Set up as soon as the dialog is in the document, before the next key
  // can arrive: a user may press Escape the moment it shows.
  useLayoutEffect(() => {
    const root = box.current;
    const unstack = pushDialog(id.current);
    (firstField(root) ?? root).focus();
    const onKey = (event) => {
      if (!isTopDialog(id.current) || event.defaultPrevented) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        if (latest.current.asking) setAsking(false);
        else requestCloseRef.current();
      } else if (event.key === 'Tab') {
        const scope = latest.current.asking && prompt.current ? prompt.current : root;
        const target = wrappedFocus(scope, document.activeElement, event.shiftKey);
        if (target) {
          event.preventDefault();
          target.focus();
        }
      }
    };
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('keydown', onKey);
      unstack();
    };
  }, []);

  const edited = () => {
    typed.current = true;
    onEdit?.();
  };
  const stay = () => {
    setAsking(false);
    (firstField(box.current) ?? box.current)?.focus();
  };
  return (
    <div
      class="modal-overlay"
      onMouseDown={(event) => { pressedOnOverlay.current = event.target === event.currentTarget; }}
      onClick={(event) => {
        const onOverlay = event.target === event.currentTarget && pressedOnOverlay.current;
        pressedOnOverlay.current = false;
        if (onOverlay) requestClose();
      }}
    >
      {/* Only what the user types or picks counts (lists and boxes send `input` too): a bare
          `change`, as a field emptied by a script sends, must not redraw the form over it. */}
      <div class={className} role="dialog" aria-modal="true" aria-label={label} tabIndex={-1} ref={box}
        onInput={edited}>
        {children}
      </div>
      {asking && <DiscardPrompt promptRef={prompt} onDiscard={() => latest.current.onClose()} onStay={stay} />}
    </div>
  );
}
