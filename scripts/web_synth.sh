#!/usr/bin/env bash
# Builds the page's sound outputs into DEST/audio: the synthesizer worklet bundled and
# minified (synth-worklet.js, with the licences of what it bundles), the main-thread modules
# of web/audio, and the SoundFont (TimGM6mb.sf2, with its copyright).
#   scripts/web_synth.sh DEST
# The npm packages come from package-lock.json; `npm ci` runs only when node_modules was
# installed from another lock file. npm and the SoundFont's Debian package are installed when
# missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ne 1 ]; then
    echo "usage: scripts/web_synth.sh DEST" >&2
    exit 2
fi
dest="$1/audio"
sound_font=/usr/share/sounds/sf2/TimGM6mb.sf2
sound_font_copyright=/usr/share/doc/timgm6mb-soundfont/copyright

# A node from elsewhere may bring its own npm; Debian's would conflict with it.
missing=()
command -v npm >/dev/null || missing+=(npm)
[ -f "$sound_font" ] || missing+=(timgm6mb-soundfont)
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
fi

# esbuild's install script only checks its platform binary, which npm has put in place.
stamp="$root/node_modules/.sorvane-lock.sha256"
lock_sum="$(sha256sum "$root/package-lock.json" | cut -d' ' -f1)"
if [ "$(cat "$stamp" 2>/dev/null)" != "$lock_sum" ]; then
    (cd "$root" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    echo "$lock_sum" >"$stamp"
fi

mkdir -p "$dest"
"$root/node_modules/.bin/esbuild" "$root/web/audio/synth_worklet.js" --bundle --format=esm \
    --minify --target=es2022 --legal-comments=eof --log-level=warning \
    --banner:js="/* Sorvane's synthesizer worklet. Bundles spessasynth_core and stb-vorbis (Apache-2.0): synth-worklet.LICENSE.txt */" \
    --outfile="$dest/synth-worklet.js"
{
    for package in spessasynth_core stb-vorbis; do
        echo "== $package $(node -p "require('$root/node_modules/$package/package.json').version")"
        cat "$root/node_modules/$package/LICENSE"*
        echo
    done
} >"$dest/synth-worklet.LICENSE.txt"

# The worklet's source imports npm packages by name, which a browser cannot resolve: a copy
# of web/ brings it along, and only its bundle belongs in the site.
for module in "$root"/web/audio/*.js; do
    [ "$(basename "$module")" = synth_worklet.js ] || cp "$module" "$dest/"
done
rm -f "$dest/synth_worklet.js"
cp "$sound_font" "$dest/TimGM6mb.sf2"
cp "$sound_font_copyright" "$dest/TimGM6mb.copyright.txt"
