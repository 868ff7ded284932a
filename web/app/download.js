// Hands bytes made here to the browser as a download: they never leave the computer.
export function saveBytes(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // The browser has taken the file once the click returns; later is safe either way.
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
