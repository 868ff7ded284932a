// A static file server for the browser tests and benchmarks, on a free port of 127.0.0.1
// (a secure context, so the page has the Cache API). It counts the requests of each path,
// which tells whether the page read a file from its cache.

import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".sf2": "application/octet-stream",
    ".txt": "text/plain; charset=utf-8",
};

// Serves `root`; `pages` maps a path ("/test.html") to a text served as is.
export async function serveDirectory(root, pages = {}) {
    const requests = new Map();
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        requests.set(path, (requests.get(path) ?? 0) + 1);
        try {
            const body = pages[path] ?? (await readFile(join(root, normalize(path).replace(/^(\.\.[/\\])+/, ""))));
            response.writeHead(200, { "Content-Type": TYPES[extname(path)] ?? "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}`,
        requestsOf: (path) => requests.get(path) ?? 0,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}
