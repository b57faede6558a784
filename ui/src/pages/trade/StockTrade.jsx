import { useState } from 'preact/hooks';
import { AdjustDialog } from './AdjustDialog.jsx';
import { AlertsCard } from './AlertsCard.jsx';
import { InventoryDialog } from './InventoryDialog.jsx';
import { InvoiceView } from './InvoiceView.jsx';
import { MovementsDialog } from './MovementsDialog.jsx';
import { SalesCard } from './SalesCard.jsx';
import { StockExitDialog } from './StockExitDialog.jsx';
import { ValuationCard } from './ValuationCard.jsx';
import { ALL_DATES } from '../../trade/documentStates.js';
import { useCommandData } from '../../trade/useCommandData.js';

/**
 * What the stock page shows below its table: the actions "Sortie de stock"
 * and "Inventaire", the articles under their threshold, each article's
 * value at its CMUP with its movements and adjustments, and the sales with
 * validate, collect and the invoice. `articles` are the rows of
 * get_articles, `valuation` the page's useCommandData('get_stock_valorise');
 * `onStockChanged` reloads the articles after any movement.
 */
export function StockTrade({ articles, valuation, onStockChanged }) {
  const sales = useCommandData('get_ventes', ALL_DATES);
  const [open, setOpen] = useState(null);  // { kind, article?, sale? }
  const close = () => setOpen(null);
  const changed = () => {
    onStockChanged();
    valuation.reload();
    sales.reload();
  };
  const done = () => {
    close();
    changed();
  };
  return (
    <>
      <div class="stock-toolbar">
        <button class="btn btn-primary" onClick={() => setOpen({ kind: 'exit' })}>Sortie de stock</button>
        <button class="btn" onClick={() => setOpen({ kind: 'inventory' })}>Inventaire</button>
      </div>
      <AlertsCard articles={articles} />
      <ValuationCard valuation={valuation}
        onMovements={(article) => setOpen({ kind: 'movements', article })}
        onAdjust={(article) => setOpen({ kind: 'adjust', article })} />
      <SalesCard sales={sales} onChanged={changed} onInvoice={(sale) => setOpen({ kind: 'invoice', sale })} />
      {open?.kind === 'exit' && <StockExitDialog articles={articles} onClose={close} onSaved={done} />}
      {open?.kind === 'inventory' && <InventoryDialog valuation={valuation.data} onClose={close} onSaved={done} />}
      {open?.kind === 'movements' && <MovementsDialog article={open.article} onClose={close} />}
      {open?.kind === 'adjust' && <AdjustDialog article={open.article} onClose={close} onSaved={done} />}
      {open?.kind === 'invoice' && <InvoiceView sale={open.sale} onClose={close} />}
    </>
  );
}
