// The service worker keeps the site's files, so that the page opens and plays without a
// network once it has been loaded.
export function offerOffline(say) {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) {
        return;
    }
    const firstInstall = !navigator.serviceWorker.controller;
    navigator.serviceWorker.register(new URL("../sw.js", import.meta.url), { scope: "../" }).then(
        (registration) => {
            const installing = registration.installing;
            if (!installing || !firstInstall) {
                return;
            }
            installing.addEventListener("statechange", () => {
                if (installing.state === "activated") {
                    say("web_offline_ready");
                }
            });
        },
        () => {},  // without it the page still works, only not offline
    );
}
