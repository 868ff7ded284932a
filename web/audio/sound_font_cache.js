// The SoundFont is several megabytes: it is downloaded once and kept in the Cache API, so
// that a second visit, and a visit without a network, read it from the disk.
//
// A different SoundFont comes under a different address (a new file name or query), so
// only the address in use is kept and the others are deleted to give their room back.

const CACHE_NAME = "sorvane-sound-fonts";

// The bytes at `url` and where they came from ("cache" or "network").
export async function loadSoundFont(url) {
    const address = new URL(url, globalThis.location?.href).href;
    const cache = await openCache();
    const kept = await cache?.match(address);
    if (kept) {
        return { bytes: await kept.arrayBuffer(), source: "cache" };
    }
    const response = await fetch(address);
    if (!response.ok) {
        throw new Error(`${address}: ${response.status} ${response.statusText}`);
    }
    if (cache) {
        // A full disk or a private window may refuse to keep it; it still plays this time.
        try {
            await cache.put(address, response.clone());
            await forgetOthers(cache, address);
        } catch {
            // kept nothing
        }
    }
    return { bytes: await response.arrayBuffer(), source: "network" };
}

// Whether the bytes at `url` are kept: reading them then downloads nothing.
export async function isSoundFontKept(url) {
    const cache = await openCache();
    return (await cache?.match(new URL(url, globalThis.location?.href).href)) !== undefined;
}

// The Cache API exists only in secure contexts (https, localhost).
async function openCache() {
    if (!globalThis.caches) {
        return null;
    }
    try {
        return await caches.open(CACHE_NAME);
    } catch {
        return null;
    }
}

async function forgetOthers(cache, address) {
    for (const request of await cache.keys()) {
        if (request.url !== address) {
            await cache.delete(request);
        }
    }
}
