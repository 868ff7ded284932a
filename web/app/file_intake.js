// Workbooks come in through the file picker, by being dropped anywhere on the page, or
// as the sample from the site itself; each reaches `open(name, bytes)`.
export function takeFiles(fileInput, pickButton, veil, open) {
    const openAll = async (files) => {
        for (const file of files) {
            await open(file.name, await file.arrayBuffer());
        }
    };
    pickButton.addEventListener("click", () => fileInput.click());
    fileInput.addEventListener("change", async () => {
        const files = Array.from(fileInput.files);
        fileInput.value = "";  // the same file picked again opens again
        await openAll(files);
    });
    // The veil shows while something is dragged over the page; only files are taken.
    let depth = 0;
    const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes("Files");
    document.addEventListener("dragenter", (event) => {
        if (carriesFiles(event)) {
            ++depth;
            veil.hidden = false;
        }
    });
    document.addEventListener("dragleave", (event) => {
        if (carriesFiles(event) && --depth <= 0) {
            depth = 0;
            veil.hidden = true;
        }
    });
    document.addEventListener("dragover", (event) => {
        if (carriesFiles(event)) {
            event.preventDefault();
            event.dataTransfer.dropEffect = "copy";
        }
    });
    document.addEventListener("drop", async (event) => {
        if (!carriesFiles(event)) {
            return;
        }
        event.preventDefault();
        depth = 0;
        veil.hidden = true;
        await openAll(Array.from(event.dataTransfer.files));
    });
}

// The site's own files: the sample workbook and the row map beside it.
export const SAMPLE_URL = new URL("../examples/ode_to_joy.xlsx", import.meta.url);
export const ROW_MAP_URL = new URL("../examples/sorvane.conf", import.meta.url);

export async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) {
        throw new Error(`${response.status} ${response.statusText}`);
    }
    return response.arrayBuffer();
}
