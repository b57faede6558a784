import { TriangleAlert } from 'lucide-preact';

/** The status cell's content: a red "Stock bas" with a warning sign, or a green "OK". */
export function StockStatus({ low }) {
  if (low) {
    return (
      <span class="stock-low" style={{ color: '#e74c3c' }}>
        <TriangleAlert size={16} />
        Stock bas
      </span>
    );
  }
  return <span style={{ color: '#2ecc71' }}>OK</span>;
}
