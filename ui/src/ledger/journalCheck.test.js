import { describe, expect, it } from 'vitest';
import { formatAmount } from '../format/format.js';
import { checkFindings } from './journalCheck.js';

const whole = {
  ok: true, pieces_verifiees: 2, premiere_alteration: null, pieces_desequilibrees: [],
  soldes_jour_ecarts: [], numerotation_ecarts: [], fin_de_chaine: null,
};
const a = (n) => formatAmount(n);

describe('checkFindings: what the journal check found, in French', () => {
  it.each([
    ['a whole journal', {}, true, 'Journal intègre : 2 pièces validées vérifiées.', []],
    ['an unbalanced draft only', {
      pieces_desequilibrees: [{ piece: 'F-1', total_debit: 100, total_credit: 0, etat: 'brouillard' }],
    }, true, 'Journal intègre : 2 pièces validées vérifiées.', []],
    ['an altered voucher', {
      ok: false,
      premiere_alteration: { id: 1, numero: 'AC-2025-0001', date: '2025-01-05', motif: 'son contenu ne correspond plus' },
    }, false, 'Le journal a été modifié hors de Tamarel (2 pièces validées vérifiées) :',
    ['Pièce AC-2025-0001 du 05/01/2025 : son contenu ne correspond plus.']],
    ['a forged daily balance', {
      ok: false,
      soldes_jour_ecarts: [{ date: '2025-01-06', compte: '6011', debit_soldes: 3700, credit_soldes: 0, debit_lignes: 3000, credit_lignes: 0 }],
    }, false, 'Le journal a été modifié hors de Tamarel (2 pièces validées vérifiées) :',
    [`Soldes journaliers du 06/01/2025, compte 6011 : débit ${a(3700)} et crédit ${a(0)}, alors que les écritures validées donnent ${a(3000)} et ${a(0)}.`]],
    ['numbers missing and beyond the counter', {
      ok: false,
      numerotation_ecarts: [{ journal: 'BQ', annee: 2025, dernier: 2, manquants: ['BQ-2025-0002'], en_trop: ['BQ-2025-0005'] }],
    }, false, 'Le journal a été modifié hors de Tamarel (2 pièces validées vérifiées) :',
    ['Numérotation du journal BQ 2025 (dernier numéro donné : 2) : numéros manquants : BQ-2025-0002 ; numéros au-delà du compteur : BQ-2025-0005.']],
    ['a cut tail and an incoherent stock, on one validated voucher', {
      ok: false, pieces_verifiees: 1,
      fin_de_chaine: { rang_ancre: 2, rang_fin: 1, motif: 'des pièces validées ont disparu de la fin du journal' },
      stocks_incoherents: [{ article: 3, code: 'A', quantite: 2, mouvements: 1 }],
    }, false, 'Le journal a été modifié hors de Tamarel (1 pièce validée vérifiée) :',
    ['Fin du journal : des pièces validées ont disparu de la fin du journal.', '1 article dont le stock ne correspond pas à ses mouvements.']],
  ])('%s', (_, changes, ok, summary, findings) => {
    expect(checkFindings({ ...whole, ...changes })).toEqual({ ok, summary, findings });
  });

  it('reads an answer of an older core, without the newer fields, as nothing found there', () => {
    expect(checkFindings({ ok: true, pieces_verifiees: 0, premiere_alteration: null, pieces_desequilibrees: [] }))
      .toEqual({ ok: true, summary: 'Journal intègre : 0 pièce validée vérifiée.', findings: [] });
  });
});
