// The page's core module (sorvane-core.mjs) under node, for the tests and benchmarks.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname } from "node:path";
import { pathToFileURL } from "node:url";

// Imports the module and gives back a function that compiles and instantiates its wasm, so
// that the two can be timed apart. The module emscripten writes for web, worker and node
// reaches for CommonJS's require and __dirname under node, and would fetch its wasm, which
// node cannot do from a file.
export async function importCore(modulePath) {
    globalThis.require = createRequire(import.meta.url);
    globalThis.__dirname = dirname(modulePath);
    const { default: createSorvane } = await import(pathToFileURL(modulePath).href);
    const wasmBinary = readFileSync(modulePath.replace(/\.mjs$/, ".wasm"));
    return () => createSorvane({ wasmBinary });
}
