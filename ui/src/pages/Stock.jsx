import { ArticleDialog } from './ArticleDialog.jsx';
import { ExportCsvButton } from './ExportCsvButton.jsx';
import { ListError } from './ListError.jsx';
import { ListRows } from './ListRows.jsx';
import { PageHeader } from './PageHeader.jsx';
import { StockStatus } from './StockStatus.jsx';
import { StockTrade } from './trade/StockTrade.jsx';
import { formatAmount } from '../format/format.js';
import { articleValue, isLowStock, stockFigures } from '../records/stockFigures.js';
import { useEntryDialog } from '../records/useEntryDialog.js';
import { useRecordList } from '../records/useRecordList.js';
import { useCommandData } from '../trade/useCommandData.js';

/**
 * The page of "/stock": figures and list of the stored articles, and the
 * entry dialog. Values are at cost (get_stock_valorise), the same the
 * État des stocks and the counts post; the price column is the prix de vente.
 */
export function Stock() {
  const list = useRecordList('get_articles');
  const valuation = useCommandData('get_stock_valorise', {});
  const reloadBoth = { reload: () => { list.reload(); valuation.reload(); } };
  const dialog = useEntryDialog(reloadBoth);
  const figures = stockFigures(list.rows, valuation.data);
  return (
    <div>
      <PageHeader
        title="Gestion du stock"
        subtitle="Suivi des articles et inventaire"
        action="Nouvel article"
        onAction={dialog.show}
      />
      {list.status === 'error' ? (
        <div class="card"><ListError what="les articles" error={list.error} /></div>
      ) : (
        <>
          <div class="stats-grid stats-grid-narrow">
            <div class="stat-card">
              <h3>Total articles</h3>
              <div class="value">{figures.count}</div>
            </div>
            <div class="stat-card">
              <h3>Valeur du stock</h3>
              <div class="value">{formatAmount(figures.value)}</div>
            </div>
            <div class="stat-card">
              <h3>Alertes stock bas</h3>
              <div class="value" style={{ color: '#e74c3c' }}>{figures.alerts}</div>
            </div>
          </div>
          <div class="card">
            <ExportCsvButton liste="articles" />
            <table class="table">
              <thead>
                <tr>
                  <th>Code</th>
                  <th>Nom</th>
                  <th>Catégorie</th>
                  <th>Quantité</th>
                  <th>Seuil min</th>
                  <th>Prix de vente</th>
                  <th>Valeur totale</th>
                  <th>Statut</th>
                </tr>
              </thead>
              <tbody>
                <ListRows list={list} columns={8} emptyText="Aucun article enregistré pour le moment." renderRow={(article) => (
                  <tr key={article.id}>
                    <td>{article.code}</td>
                    <td>{article.nom}</td>
                    <td>{article.categorie}</td>
                    <td>{String(article.quantite)}</td>
                    <td>{String(article.seuil_min)}</td>
                    <td>{formatAmount(article.prix_unitaire)}</td>
                    <td>{formatAmount(articleValue(article, valuation.data))}</td>
                    <td><StockStatus low={isLowStock(article)} /></td>
                  </tr>
                )} />
              </tbody>
            </table>
          </div>
          <StockTrade articles={list.rows} valuation={valuation} onStockChanged={list.reload} />
        </>
      )}
      {dialog.open && <ArticleDialog onClose={dialog.close} onSaved={dialog.saved} />}
    </div>
  );
}
