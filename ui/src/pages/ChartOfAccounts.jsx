// The eight classes of the OHADA chart of accounts.
const CLASSES = [
  { classe: '1', nom: 'Comptes de ressources durables' },
  { classe: '2', nom: "Comptes d'actif immobilisé" },
  { classe: '3', nom: 'Comptes de stocks' },
  { classe: '4', nom: 'Comptes de tiers' },
  { classe: '5', nom: 'Comptes de trésorerie' },
  { classe: '6', nom: 'Comptes de charges' },
  { classe: '7', nom: 'Comptes de produits' },
  { classe: '8', nom: 'Comptes des autres charges et produits' },
];

/** The card "Plan comptable OHADA": one box per class. */
export function ChartOfAccounts() {
  return (
    <div class="card">
      <h3 class="card-title">Plan comptable OHADA</h3>
      <div class="accounts-grid">
        {CLASSES.map(({ classe, nom }) => (
          <div class="account-box" style={{ background: '#f8f9fa' }} key={classe}>
            <strong>Classe {classe}:</strong> {nom}
          </div>
        ))}
      </div>
    </div>
  );
}
