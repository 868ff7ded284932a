// The checker's text as the desktop's dialog shows it: one row a finding, with the cell,
// the row map's row, the text written there and what Sorvane does with it; a line that is
// no finding (a note on findings left out) spans the row.
const COLUMNS = ["chk_col_address", "chk_col_row", "chk_col_text", "chk_col_message"];

export function showCheck(table, text, texts) {
    const head = document.createElement("tr");
    for (const key of COLUMNS) {
        const cell = document.createElement("th");
        cell.scope = "col";
        cell.dataset.text = key;
        cell.textContent = texts[key];
        head.append(cell);
    }
    const rows = text.split("\n").filter((line) => line !== "").map((line) => {
        const row = document.createElement("tr");
        const fields = line.split("\t");
        for (const field of fields.length === COLUMNS.length ? fields : [line]) {
            const cell = document.createElement("td");
            cell.textContent = field;
            if (fields.length !== COLUMNS.length) {
                cell.colSpan = COLUMNS.length;
            }
            row.append(cell);
        }
        return row;
    });
    if (rows.length === 0) {
        const row = document.createElement("tr");
        const cell = document.createElement("td");
        cell.colSpan = COLUMNS.length;
        cell.textContent = texts.chk_none;
        row.append(cell);
        rows.push(row);
    }
    table.tHead.replaceChildren(head);
    table.tBodies[0].replaceChildren(...rows);
}
