// A static server for the browser tests, benchmarks and screenshots, on a free port of
// 127.0.0.1 (a secure context, so the page has its service worker and the Cache API).
// Serves the files under its root, and pages of the caller's own from memory; refuses any
// path that leads out of the root. It counts the requests of each path, which tells whether
// the page read a file from its cache.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

// The types a browser needs for modules, WebAssembly and the page's own files.
const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".conf": "text/plain; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".xlsx": "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    ".sf2": "application/octet-stream",
    ".png": "image/png",
};

// Serves `root`; `pages` maps a path ("/test.html") to a text served as it is. `url` has no
// trailing slash.
export async function serveSite(root, pages = {}) {
    const top = normalize(root + sep);
    const requests = new Map();
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        requests.set(path, (requests.get(path) ?? 0) + 1);
        const file = normalize(join(top, path.endsWith("/") ? path + "index.html" : path));
        if (!(path in pages) && !file.startsWith(top)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = pages[path] ?? (await readFile(file));
            response.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}`,
        requestsOf: (path) => requests.get(path) ?? 0,
        // Gone at once, open connections too: the page is then as without a network.
        close() {
            const closed = new Promise((resolve) => server.close(resolve));
            server.closeAllConnections();
            return closed;
        },
    };
}
