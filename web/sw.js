// Keeps the site's files so that the page opens and plays without a network once loaded.
// The network comes first, so that a new build is used as soon as it is served; the cache
// answers when there is none. A new CACHE name drops the files of older versions. The
// SoundFont is kept by the synthesizer output in a cache of its own, left alone here.
const CACHE = "sorvane-site-v1";
const CACHE_PREFIX = "sorvane-site-";
const SITE_FILES = [
    "./",
    "index.html",
    "app/style.css",
    "app/main.js",
    "app/core_client.js",
    "app/core_worker.js",
    "app/run_walker.js",
    "app/check_view.js",
    "app/clock_output.js",
    "app/download.js",
    "app/file_intake.js",
    "app/log_view.js",
    "app/mute_panel.js",
    "app/offline.js",
    "app/output_choice.js",
    "app/page_texts.js",
    "app/piece_roll.js",
    "app/piece_survey.js",
    "app/player_controls.js",
    "app/position_view.js",
    "app/roll_choice.js",
    "app/roll_geometry.js",
    "app/roll_painter.js",
    "app/roll_tip.js",
    "app/run_session.js",
    "app/score_view.js",
    "app/setting_reader.js",
    "app/sheet_actions.js",
    "app/sounding_notes.js",
    "app/test_hook.js",
    "app/workbook_list.js",
    "audio/outputs.js",
    "audio/event_queue.js",
    "audio/midi_output.js",
    "audio/run_clock.js",
    "audio/sound_font_cache.js",
    "audio/synth_output.js",
    "audio/synth-worklet.js",
    "audio/virtual_output.js",
    "sorvane-core.mjs",
    "sorvane-core.wasm",
    "examples/ode_to_joy.xlsx",
    "examples/sorvane.conf",
];

self.addEventListener("install", (event) => {
    // Each file on its own: one missing (an output the build left out) spoils no other.
    event.waitUntil(
        caches.open(CACHE).then((cache) => Promise.all(SITE_FILES.map((file) => cache.add(file).catch(() => {})))),
    );
    self.skipWaiting();
});

self.addEventListener("activate", (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(names
                .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
                .map((name) => caches.delete(name))))
            .then(() => self.clients.claim()),
    );
});

self.addEventListener("fetch", (event) => {
    const request = event.request;
    const url = new URL(request.url);
    // The SoundFont's own cache answers for it.
    if (request.method !== "GET" || url.origin !== self.location.origin || url.pathname.endsWith(".sf2")) {
        return;
    }
    event.respondWith(
        fetch(request)
            .then((response) => {
                if (response.ok && response.type === "basic") {
                    const copy = response.clone();
                    caches.open(CACHE).then((cache) => cache.put(request, copy));
                }
                return response;
            })
            .catch(() => caches.match(request, { ignoreSearch: true }).then((cached) => cached ?? Response.error())),
    );
});
