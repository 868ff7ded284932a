#!/usr/bin/env bash
# Prints the weight of the browser build's WebAssembly and JavaScript, raw and gzipped (as a
# server sends them): the node player's and the page's core module's, and how long the node
# player takes to play the sample score. bench/web/core_timings.mjs times the core module.
#   bench/web/page_weight.sh [BUILD_WEB]      (default build-web, as scripts/web.sh builds it)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-web}"
# Prints each file's weight, then their gzipped sizes added up under LABEL.
#   weigh LABEL FILE...
weigh() {
    local label="$1" total=0 file raw zipped
    shift
    for file in "$@"; do
        raw=$(stat -c %s "$file")
        zipped=$(gzip -9c "$file" | wc -c)
        total=$((total + zipped))
        printf '%-20s %9d bytes, %9d gzipped\n' "$(basename "$file")" "$raw" "$zipped"
    done
    printf '%-20s %9s        %9d gzipped\n' "$label" "" "$total"
}
weigh "the node player" "$build/sorvane-play.wasm" "$build/sorvane-play.js"
weigh "the page's core" "$build/sorvane-core.wasm" "$build/sorvane-core.mjs"
start=$(date +%s%N)
node "$build/sorvane-play.js" --conf "$root/examples/sorvane.conf" \
    "$root/examples/ode_to_joy.xlsx" "Ode to Joy" >/dev/null 2>&1
printf 'node plays the sample (virtual clock) in %d ms, loading included\n' \
    $((($(date +%s%N) - start) / 1000000))
