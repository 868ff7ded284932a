// The workbooks opened and the sheets of the one selected, as the desktop's two lists.
export class WorkbookList {
    constructor(workbookSelect, sheetSelect, onSheetChange) {
        this.workbookSelect = workbookSelect;
        this.sheetSelect = sheetSelect;
        this.workbooks = [];  // {id, name, sheets}
        this.onSheetChange = onSheetChange;
        workbookSelect.addEventListener("change", () => this.showSheets());
        sheetSelect.addEventListener("change", () => onSheetChange());
    }

    // A workbook opened again under the same name takes the place of the old one, as the
    // desktop reloads a file; the new one is selected with its first sheet. Returns the
    // workbook it replaced, for the core to let go.
    add(workbook) {
        const old = this.workbooks.findIndex((known) => known.name === workbook.name);
        let replaced = null;
        if (old >= 0) {
            replaced = this.workbooks[old];
            this.workbooks[old] = workbook;
        } else {
            this.workbooks.push(workbook);
        }
        this.render(this.workbooks.indexOf(workbook));
        return replaced;
    }

    removeSelected() {
        const at = this.workbookSelect.selectedIndex;
        if (at < 0) {
            return null;
        }
        const [removed] = this.workbooks.splice(at, 1);
        this.render(Math.min(at, this.workbooks.length - 1));
        return removed;
    }

    render(selected) {
        this.workbookSelect.replaceChildren(...this.workbooks.map((workbook) => new Option(workbook.name)));
        this.workbookSelect.selectedIndex = selected;
        this.showSheets();
    }

    showSheets() {
        const workbook = this.selectedWorkbook();
        const sheets = workbook ? workbook.sheets : [];
        this.sheetSelect.replaceChildren(...sheets.map((sheet) => new Option(sheet)));
        this.sheetSelect.selectedIndex = sheets.length > 0 ? 0 : -1;
        this.onSheetChange();
    }

    selectedWorkbook() {
        return this.workbooks[this.workbookSelect.selectedIndex] ?? null;
    }

    selectedSheet() {
        return this.sheetSelect.value || null;
    }

    selectSheet(name) {
        this.sheetSelect.value = name;
        this.onSheetChange();
    }
}
