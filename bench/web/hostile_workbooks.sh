#!/usr/bin/env bash
# Opens each hostile workbook (bench_xlsx_hostile writes one of each class, full size) with
# the native sorvane-play and the node build, checking it as --check does, and prints each
# player's wall time and peak resident memory, and whether the two said the same: the
# browser build refuses the same workbooks for the same reasons, within its memory.
#   bench/web/hostile_workbooks.sh [BUILD [BUILD_WEB]]    (defaults build, build-web)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
build_web="${2:-$root/build-web}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target bench_xlsx_hostile >/dev/null
"$build/bench/bench_xlsx_hostile" "$work" >/dev/null

# Runs one player on one workbook: its output into $work/PLAYER.out and .err, and
# "SECONDS s PEAK_KB KB" into $work/PLAYER.time.
#   check_with PLAYER COMMAND... WORKBOOK
check_with() {
    local player="$1"
    shift
    /usr/bin/time -q -o "$work/$player.time" -f "%e s %M KB" "$@" \
        >"$work/$player.out" 2>"$work/$player.err" || true
}

printf '%-16s %-22s %-22s %s\n' workbook native node "same words"
for workbook in "$work"/hostile_*.xlsx; do
    conf=(--conf "$root/examples/sorvane.conf" --lang en --check)
    check_with native "$build/tools/sorvane-play" "${conf[@]}" "$workbook"
    check_with node node "$build_web/sorvane-play.js" "${conf[@]}" "$workbook"
    same=no
    if cmp -s "$work/native.out" "$work/node.out" && cmp -s "$work/native.err" "$work/node.err"; then
        same=yes
    fi
    printf '%-16s %-22s %-22s %s\n' "$(basename "$workbook")" "$(tail -1 "$work/native.time")" \
        "$(tail -1 "$work/node.time")" "$same"
done
