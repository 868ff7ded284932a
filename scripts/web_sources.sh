#!/usr/bin/env bash
# Prints a deb-src entry for every deb entry of the machine's apt sources, in either
# format: deb822 stanzas (*.sources) and one-line entries (sources.list, *.list).
#   scripts/web_sources.sh [APT_DIR]      (default /etc/apt)
set -euo pipefail
shopt -s nullglob
apt="${1:-/etc/apt}"
for file in "$apt"/sources.list.d/*.sources; do
    case "$file" in */sorvane-deb-src.sources) continue ;; esac
    # A stanza whose Types has deb gets a twin of type deb-src; comments are dropped.
    awk 'BEGIN { RS = "" }
         /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ || /(^|\n)Types:[ \t]*deb$/ {
             out = ""
             n = split($0, lines, "\n")
             for (i = 1; i <= n; i++) {
                 if (lines[i] ~ /^#/) continue
                 if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
                 out = out lines[i] "\n"
             }
             printf "%s\n", out
         }' "$file"
done
for file in "$apt/sources.list" "$apt"/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file"
done
