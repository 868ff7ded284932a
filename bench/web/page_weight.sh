#!/usr/bin/env bash
# Prints the weight of the browser build gzipped (as a server sends it): the node player's
# WebAssembly and JavaScript, and everything the page loads but its SoundFont (the core
# module, the synthesizer's worklet bundle, the page's own HTML, CSS and JavaScript, its row
# map and sample) against the page's goal; then how long the node player takes to play the sample
# score. bench/web/core_timings.mjs times the core module.
#   bench/web/page_weight.sh [BUILD_WEB]      (default build-web, as scripts/web.sh builds it)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-web}"
site="$build/site"
goal=$((1500 * 1000))

# The files' gzipped sizes added up.
zipped() {
    local total=0 file
    for file in "$@"; do
        total=$((total + $(gzip -9c "$file" | wc -c)))
    done
    echo "$total"
}

# Prints each file's weight, then their gzipped sizes added up under LABEL.
#   weigh LABEL FILE...
weigh() {
    local label="$1" file
    shift
    for file in "$@"; do
        printf '%-22s %9d bytes, %9d gzipped\n' "$(basename "$file")" "$(stat -c %s "$file")" \
            "$(zipped "$file")"
    done
    printf '%-22s %9s        %9d gzipped\n' "$label" "" "$(zipped "$@")"
}

weigh "the node player" "$build/sorvane-play.wasm" "$build/sorvane-play.js"

# What the page loads but the SoundFont (kept in a cache of its own): its own files, each
# module it imports, the Worker's and the service worker's, and what the service worker keeps
# for a visit without a network (the sample too).
mapfile -t own < <(find "$site" -maxdepth 1 -name '*.html' -o -maxdepth 1 -name 'sw.js'; \
    find "$site/app" "$site/audio" -name '*.js' ! -name synth-worklet.js -o -name '*.css'; \
    echo "$site/examples/sorvane.conf"; echo "$site/examples/ode_to_joy.xlsx")
core=$(zipped "$site/sorvane-core.wasm" "$site/sorvane-core.mjs")
worklet=$(zipped "$site/audio/synth-worklet.js")
page=$(zipped "${own[@]}")
total=$((core + worklet + page))
printf '%-54s %9d gzipped\n' "the core module (sorvane-core.wasm, .mjs)" "$core" \
    "the synthesizer's worklet (synth-worklet.js)" "$worklet" \
    "the page's HTML, CSS, JS, row map and sample (${#own[@]} files)" "$page"
printf 'the page without its SoundFont: %d bytes gzipped, %s the goal of %d\n' "$total" \
    "$([ "$total" -le "$goal" ] && echo within || echo over)" "$goal"

start=$(date +%s%N)
node "$build/sorvane-play.js" --conf "$root/examples/sorvane.conf" \
    "$root/examples/ode_to_joy.xlsx" "Ode to Joy" >/dev/null 2>&1
printf 'node plays the sample (virtual clock) in %d ms, loading included\n' \
    $((($(date +%s%N) - start) / 1000000))
