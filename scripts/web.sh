#!/usr/bin/env bash
# Sets up and builds the browser build into build-web/, then serves the page.
#   scripts/web.sh          set up, build, and serve build-web/site on http://localhost:8000/
#   scripts/web.sh build    set up and build only
# Setting up installs emscripten and node from Debian, adds a deb-src entry beside the
# machine's deb entries and builds the core's libraries from Debian's sources
# (scripts/web_deps.sh). What is there already is left alone, so that a second run only
# builds what changed. The result for node is build-web/sorvane-play.js, the headless player
# taking the same arguments as the native one: node build-web/sorvane-play.js ARGUMENTS.
# The page is assembled in build-web/site: web/ without the core module's sources, the core
# module (sorvane-core.mjs and .wasm), the sample and the row map, and the sound outputs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
mode="${1:-serve}"
case "$mode" in
    build | serve) ;;
    *)
        echo "usage: scripts/web.sh [build]" >&2
        exit 2
        ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

missing=()
# chromium runs the browser tests (headless).
for package in emscripten nodejs dpkg-dev cmake python3 chromium; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

# apt-get source reads the source lists: one entry per deb entry of the machine, with the
# same archive, suites and components.
sources=/etc/apt/sources.list.d/sorvane-deb-src.sources
if [ ! -f "$sources" ]; then
    bash "$root/scripts/web_sources.sh" | "${as_root[@]}" tee "$sources" >/dev/null
    fresh_lists=1
fi
if [ ${#missing[@]} -gt 0 ] || [ -n "${fresh_lists:-}" ]; then
    "${as_root[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
fi

# emcc needs node's acorn, which Debian keeps outside node's own search path.
export NODE_PATH=/usr/share/nodejs
bash "$root/scripts/web_deps.sh" "$build/deps"

# CMake's checks run their programs under node; node 20 loads them only without its fetch.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
    -DSORVANE_WEB_DEPS="$build/deps/prefix" -DSORVANE_WERROR=ON -DSORVANE_BUILD_GUI=OFF \
    -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target sorvane-play sorvane-web

# The site is put together afresh each time, so that nothing removed from web/ lingers; it
# is a few small files besides what the builds above keep up to date.
site="$build/site"
rm -rf "$site"
mkdir -p "$site/examples"
cp -R "$root/web/." "$site/"
rm -rf "$site/core" "$site/package.json"
cp "$build/sorvane-core.mjs" "$build/sorvane-core.wasm" "$site/"
cp "$root/examples/ode_to_joy.xlsx" "$root/examples/sorvane.conf" "$site/examples/"
if [ -f "$root/scripts/web_synth.sh" ]; then
    bash "$root/scripts/web_synth.sh" "$site"
fi

if [ "$mode" = serve ]; then
    echo "Serving $site on http://localhost:8000/ (Ctrl+C stops)"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site"
fi
