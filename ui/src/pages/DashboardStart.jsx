import { Link } from '../router/Link.jsx';

/** The invitation an empty file shows: where to record the first article, purchase or voucher. */
export function DashboardStart() {
  return (
    <div class="card dashboard-start" role="note">
      <p class="dashboard-start-text">
        Votre dossier ne contient encore aucune donnée. Commencez par enregistrer :
      </p>
      <div class="dashboard-start-actions">
        <Link to="/stock" class="btn btn-primary">Un premier article</Link>
        <Link to="/achats" class="btn btn-primary">Un premier achat</Link>
        <Link to="/comptabilite" class="btn btn-primary">Une première écriture</Link>
      </div>
    </div>
  );
}
