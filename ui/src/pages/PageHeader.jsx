import { Plus } from 'lucide-preact';

/**
 * The title block of a page. With `action` (button text) and `onAction`, the
 * title sits on the left and a primary button with a plus on the right;
 * `children`, if any, stand before that button (further actions).
 */
export function PageHeader({ title, subtitle, action, onAction, children }) {
  if (!action) {
    return (
      <div class="page-header">
        <h2>{title}</h2>
        <p>{subtitle}</p>
      </div>
    );
  }
  return (
    <div class="page-header page-header-row">
      <div>
        <h2>{title}</h2>
        <p>{subtitle}</p>
      </div>
      {children ? (
        <div class="page-actions">
          {children}
          <button class="btn btn-primary" onClick={onAction}>
            <Plus size={16} class="btn-icon" />
            {action}
          </button>
        </div>
      ) : (
        <button class="btn btn-primary" onClick={onAction}>
          <Plus size={16} class="btn-icon" />
          {action}
        </button>
      )}
    </div>
  );
}
