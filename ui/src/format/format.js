// How numbers, amounts, dates and sizes read on the page.
// `locale` is only for tests: the page always uses the web view's default
// locale for numbers (its own group separators), as the user expects.

/**
 * Formats `value` (a number) as an amount: the number in the locale's form
 * followed by " FCFA", for instance 450000 → "450 000 FCFA" in French.
 */
export function formatAmount(value, locale = undefined) {
  return `${Number(value).toLocaleString(locale)} FCFA`;
}

const STORED_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * Formats a stored date text "YYYY-MM-DD" as "DD/MM/YYYY".
 * The text is rearranged, never read as an instant, so the day shown is the
 * stored day in every time zone. Any other text (dates are free text in the
 * database) is shown as it stands.
 */
export function formatDate(text) {
  const match = STORED_DAY.exec(String(text));
  if (!match) return String(text);
  const [, year, month, day] = match;
  return `${day}/${month}/${year}`;
}

const SIZE_UNITS = ['o', 'Ko', 'Mo', 'Go'];

/**
 * Formats a byte count for the download progress: "512 o", "1,5 Ko",
 * "12,3 Mo" (one decimal at most, 1024 per step).
 */
export function formatSize(bytes, locale = undefined) {
  let value = Math.max(0, Number(bytes) || 0);
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const digits = unit === 0 ? 0 : 1;
  return `${value.toLocaleString(locale, { maximumFractionDigits: digits })} ${SIZE_UNITS[unit]}`;
}

/**
 * Formats an amount of a report's table as the printed report shows it:
 * digits grouped by three with narrow no-break spaces, "-" before a
 * negative amount, no currency (the report says "FCFA" once); "" for null
 * or undefined (no figure, e.g. no previous exercice). Fixed rather than
 * the locale's, so that screen, paper and every web view agree.
 */
export function formatFigure(value) {
  if (value === null || value === undefined) return '';
  const amount = Math.round(Number(value));
  const digits = String(Math.abs(amount)).replace(/\B(?=(\d{3})+(?!\d))/g, '\u202f');
  return amount < 0 ? `-${digits}` : digits;
}

/** The local calendar day of `date` as "YYYY-MM-DD" (the stored form). */
export function isoDay(date = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/**
 * Formats a difference of amounts with its sign, "0 FCFA" when it is zero:
 * the "Écart" of a voucher, positive when debits exceed credits.
 */
export function formatSignedAmount(value, locale = undefined) {
  const text = formatAmount(Math.abs(value), locale);
  if (value > 0) return `+${text}`;
  if (value < 0) return `\u2212${text}`;
  return text;
}

/** What a total shows while a typed line does not read: never a sum without it. */
export const TOTAL_UNAVAILABLE = 'Indisponible : montant illisible';

/** An amount as formatAmount writes it, or TOTAL_UNAVAILABLE for none (null). */
export function formatTotal(amount) {
  return amount === null || amount === undefined ? TOTAL_UNAVAILABLE : formatAmount(amount);
}
