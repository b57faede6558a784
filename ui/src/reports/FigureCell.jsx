import { formatFigure } from '../format/format.js';

/** An amount cell of a report table: right-aligned, empty for no figure. */
export function FigureCell({ value }) {
  return <td class="report-figure">{formatFigure(value)}</td>;
}
