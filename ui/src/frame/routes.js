// The five routes: path, sidebar label and icon, page.
import { BookOpen, FileText, House, Package, ShoppingCart } from 'lucide-preact';
import { Dashboard } from '../pages/Dashboard.jsx';
import { Achats } from '../pages/Achats.jsx';
import { Stock } from '../pages/Stock.jsx';
import { Comptabilite } from '../pages/Comptabilite.jsx';
import { Rapports } from '../pages/Rapports.jsx';

export const ROUTES = [
  { path: '/', label: 'Tableau de bord', Icon: House, Page: Dashboard },
  { path: '/achats', label: 'Achats', Icon: ShoppingCart, Page: Achats },
  { path: '/stock', label: 'Stock', Icon: Package, Page: Stock },
  { path: '/comptabilite', label: 'Comptabilité', Icon: BookOpen, Page: Comptabilite },
  // Each report has a page of its own below it: /rapports/bilan, ...
  { path: '/rapports', label: 'Rapports', Icon: FileText, Page: Rapports, nested: true },
];
