// A stand-in for the core's ledger commands, for page tests: the chart,
// vouchers with their lines, drafts and validation, reversal and paged
// reading, with the core's argument and answer shapes and French refusals.

const LEDGER_COMMANDS = new Set([
  'get_comptes', 'add_compte', 'add_piece', 'update_piece', 'delete_piece',
  'valider_pieces', 'contrepasser_piece', 'get_pieces',
]);

/**
 * Takes the chart (`comptes`) and the legacy rows (`ecritures`, grouped into
 * drafts by their "piece"); returns { handles(cmd), invoke(cmd, args),
 * addLegacyLine(ecriture), pieces, comptes }.
 */
export function createFakeLedger({ comptes = [], ecritures = [] } = {}) {
  const chart = comptes.map((c) => ({ ...c }));
  const pieces = [];
  const counters = {};
  let nextId = 1;

  const account = (numero) => chart.find((c) => c.numero === numero);
  const withTotals = (piece) => ({
    ...piece,
    lignes: piece.lignes.map((l) => ({ ...l, intitule: account(l.compte)?.intitule ?? '' })),
    total_debit: piece.lignes.reduce((s, l) => s + l.debit, 0),
    total_credit: piece.lignes.reduce((s, l) => s + l.credit, 0),
  });
  const find = (id) => pieces.find((p) => p.id === id);
  const checkPiece = (piece) => {
    if (!piece || !Array.isArray(piece.lignes)) throw 'Pièce absente ou mal formée.';
    if (piece.lignes.length < 2) throw 'Une pièce compte au moins deux lignes.';
    for (const l of piece.lignes) {
      const known = account(l.compte);
      if (!known) throw `Le compte ${l.compte} n'existe pas dans le plan comptable.`;
      if (l.compte.length === 1) throw `Le compte ${l.compte} est une classe : choisissez un compte de détail.`;
      if (!Number.isInteger(l.debit) || !Number.isInteger(l.credit)) throw 'Les montants sont des FCFA entiers.';
    }
    const d = piece.lignes.reduce((s, l) => s + l.debit, 0);
    const c = piece.lignes.reduce((s, l) => s + l.credit, 0);
    if (d !== c) throw `La pièce n'est pas équilibrée : débit ${d}, crédit ${c}.`;
  };
  const draft = (fields) => {
    const piece = {
      id: nextId++, numero: null, etat: 'brouillard', valide_le: null, contrepasse: null, contrepassee_par: null,
      journal: 'OD', libelle: '', reference: '', ...fields,
    };
    pieces.push(piece);
    return piece;
  };
  const validate = (piece) => {
    const key = `${piece.journal}-${piece.date.slice(0, 4)}`;
    counters[key] = (counters[key] ?? 0) + 1;
    piece.numero = `${key}-${String(counters[key]).padStart(4, '0')}`;
    piece.etat = 'validee';
    piece.valide_le = '2026-12-15T10:00:00Z';
  };
  const addLegacyLine = (e) => {
    const line = { compte: e.compte, libelle: e.libelle, debit: e.debit, credit: e.credit };
    const open = pieces.find((p) => p.etat === 'brouillard' && p.reference === e.piece);
    if (open) open.lignes.push(line);
    else draft({ date: e.date, libelle: e.libelle, reference: e.piece, lignes: [line] });
  };
  ecritures.forEach(addLegacyLine);

  const commands = {
    get_comptes: () => chart.map((c) => ({ ...c })).sort((a, b) => (a.numero < b.numero ? -1 : 1)),
    add_compte: ({ compte }) => {
      if (account(compte.numero)) throw `Le compte ${compte.numero} existe déjà.`;
      const parent = chart.some((c) => compte.numero.startsWith(c.numero) && c.numero !== compte.numero);
      if (!parent) throw `Le compte ${compte.numero} doit prolonger un compte existant du plan.`;
      const stored = { ...compte, classe: Number(compte.numero[0]) };
      chart.push(stored);
      return stored;
    },
    add_piece: ({ piece }) => {
      checkPiece(piece);
      return withTotals(draft({ ...piece, lignes: piece.lignes.map((l) => ({ ...l })) }));
    },
    update_piece: ({ id, piece }) => {
      const stored = find(id);
      if (!stored || stored.etat !== 'brouillard') throw 'Seule une pièce au brouillard peut être modifiée.';
      checkPiece(piece);
      Object.assign(stored, piece, { lignes: piece.lignes.map((l) => ({ ...l })) });
      return withTotals(stored);
    },
    delete_piece: ({ id }) => {
      const index = pieces.findIndex((p) => p.id === id && p.etat === 'brouillard');
      if (index < 0) throw 'Seule une pièce au brouillard peut être supprimée.';
      pieces.splice(index, 1);
      return null;
    },
    valider_pieces: ({ ids }) => {
      const chosen = ids.map(find);
      chosen.forEach((p) => {
        if (!p || p.etat !== 'brouillard') throw 'Seule une pièce au brouillard peut être validée.';
        checkPiece(p);
      });
      chosen.forEach(validate);
      return chosen.map(withTotals);
    },
    contrepasser_piece: ({ id, date }) => {
      const original = find(id);
      if (!original || original.etat !== 'validee') throw 'Seule une pièce validée peut être contre-passée.';
      if (original.contrepassee_par) throw `La pièce ${original.numero} est déjà contre-passée.`;
      const reversal = draft({
        date, journal: original.journal, libelle: `Contre-passation de ${original.numero}`,
        reference: original.numero, contrepasse: original.id,
        lignes: original.lignes.map((l) => ({ ...l, debit: l.credit, credit: l.debit })),
      });
      validate(reversal);
      original.contrepassee_par = reversal.id;
      return withTotals(reversal);
    },
    get_pieces: ({ du, au, journal, compte, etat, apres, limite = 50 }) => {
      if (!du || !au) throw 'La période (du, au) est obligatoire.';
      const found = pieces
        .filter((p) => p.date >= du && p.date <= au && (!journal || p.journal === journal) && (!etat || p.etat === etat)
          && (!compte || p.lignes.some((l) => l.compte.startsWith(compte))))
        .sort((a, b) => (a.date === b.date ? b.id - a.id : a.date < b.date ? 1 : -1));
      const start = apres ? Number(apres) : 0;
      const page = found.slice(start, start + Math.min(limite, 200));
      const end = start + page.length;
      return { pieces: page.map(withTotals), suivant: end < found.length ? String(end) : null };
    },
  };

  return {
    pieces,
    comptes: chart,
    addLegacyLine,
    handles: (cmd) => LEDGER_COMMANDS.has(cmd),
    invoke: (cmd, args = {}) => commands[cmd](args),
  };
}
