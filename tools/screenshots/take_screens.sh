#!/bin/bash
# The whole screen at 1024x768 and at 1920x1080, as a new user sees Sorvane there:
# screen_1024x768_jp.png, screen_1024x768_en.png and the same at 1920x1080, in OUTPUT_DIR.
# usage: tools/screenshots/take_screens.sh BUILD_DIR EXAMPLES_DIR OUTPUT_DIR
set -euo pipefail
build=$1
examples=$2
output=$3
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
for size in 1024x768 1920x1080; do
    width=${size%x*}
    height=${size#*x}
    cat > "$config/screen.json" <<JSON
{"screens": [{"name": "screen", "x": 0, "y": 0, "width": $width, "height": $height,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
    QT_QPA_PLATFORM="offscreen:configfile=$config/screen.json" \
        "$build/tools/sorvane-screenshots" --screen "screen_$size" "$examples" "$output"
done
