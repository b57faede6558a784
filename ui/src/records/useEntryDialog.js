import { useState } from 'preact/hooks';

/**
 * Hook: the open flag of a page's entry dialog over the page's `list`
 * (from useRecordList). Returns { open, show, close, saved }: `saved` closes
 * the dialog and reloads the list, which then holds the new record.
 */
export function useEntryDialog(list) {
  const [open, setOpen] = useState(false);
  return {
    open,
    show: () => setOpen(true),
    close: () => setOpen(false),
    saved: () => {
      setOpen(false);
      list.reload();
    },
  };
}
