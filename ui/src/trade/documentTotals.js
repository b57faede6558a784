// The totals of a purchase or a sale as the core computes them: the sum of
// the lines excluding tax, the TVA of the whole document rounded once to
// the franc (halves away from zero) and their sum. BigInt keeps every
// product exact up to the core's 2^53 limit. A line whose price or quantity
// does not read has no amount, and neither have the totals it enters: a
// figure is never shown that leaves a typed line out.
import { parseFcfa } from '../format/amountInput.js';

/** The TVA of `ht` francs at `percent` (18, 19.25, 0), rounded to the franc. */
export function tvaOf(ht, percent) {
  const hundredths = BigInt(Math.round(Number(percent) * 100));
  const product = BigInt(ht) * hundredths;
  const negative = product < 0n;
  const magnitude = negative ? -product : product;
  let quotient = magnitude / 10000n;
  if (2n * (magnitude % 10000n) >= 10000n) quotient += 1n;
  return Number(negative ? -quotient : quotient);
}

/**
 * quantite × prix_unitaire of one line: 0 while a field is empty, null while
 * the quantity is not a whole number or the price is not whole francs.
 */
export function lineAmount(line) {
  const quantiteText = String(line.quantite ?? '').trim();
  const quantite = quantiteText === '' ? 0 : Number(quantiteText);
  const prix = parseFcfa(line.prix_unitaire, 'Prix unitaire');
  if (!Number.isInteger(quantite) || prix.error) return null;
  return quantite * prix.value;
}

/**
 * { ht, tva, ttc } of `lines` at `percent`; all three null while a line has
 * no amount (see lineAmount) or the rate is not a number.
 */
export function documentTotals(lines, percent) {
  const amounts = lines.map(lineAmount);
  const rate = Number(percent);
  if (amounts.includes(null) || !Number.isFinite(rate)) return { ht: null, tva: null, ttc: null };
  const ht = amounts.reduce((sum, amount) => sum + amount, 0);
  const tva = tvaOf(ht, rate);
  return { ht, tva, ttc: ht + tva };
}
