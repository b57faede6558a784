// The totals of a purchase or a sale as the core computes them: the sum of
// the lines excluding tax, the TVA of the whole document rounded once to
// the franc (halves away from zero) and their sum. BigInt keeps every
// product exact up to the core's 2^53 limit.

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

/** quantite × prix_unitaire of one line (0 while a field is not a number). */
export function lineAmount(line) {
  const quantite = Number(line.quantite);
  const prix = Number(line.prix_unitaire);
  if (!Number.isFinite(quantite) || !Number.isFinite(prix)) return 0;
  return quantite * prix;
}

/** { ht, tva, ttc } of `lines` at `percent`. */
export function documentTotals(lines, percent) {
  const ht = lines.reduce((sum, line) => sum + lineAmount(line), 0);
  const rate = Number.isFinite(Number(percent)) ? Number(percent) : 0;
  const tva = Number.isInteger(ht) ? tvaOf(ht, rate) : 0;
  return { ht, tva, ttc: ht + tva };
}
