/**
 * The body rows of a record table: one row per record through `renderRow`,
 * or, when there is none, one line spanning the `columns` that says the list
 * is loading or that nothing is recorded yet (`emptyText`).
 */
export function ListRows({ list, columns, emptyText, renderRow }) {
  if (list.rows.length > 0) return list.rows.map(renderRow);
  const text = list.status === 'loading' ? 'Chargement...' : emptyText;
  return (
    <tr class="table-empty">
      <td colSpan={columns}>{text}</td>
    </tr>
  );
}
