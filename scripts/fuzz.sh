#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time: the workbook reader's two (through
# fuzz_xlsx.sh, READER_SECONDS in all), then the row-map parser, column resolution with
# its tag capture and the Standard MIDI File reader, SECONDS_EACH each.
#   scripts/fuzz.sh [READER_SECONDS] [SECONDS_EACH]      (default 60 and 30)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
reader_seconds="${1:-60}"
each="${2:-30}"
build="${SORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz-xlsx}"
export SORVANE_FUZZ_BUILD_DIR="$build"

bash "$root/scripts/fuzz_xlsx.sh" "$reader_seconds"
cmake --build "$build" -j2 --target fuzz_score_row_map fuzz_notation_column fuzz_import_smf

seed="${SORVANE_FUZZ_SEED:-1}"
source "$root/scripts/fuzz_artifacts.sh"
report_artifacts_on_exit "$build/fuzz/artifacts-score-notation"

# The sample row map, a column of every note form and a small MIDI file seed the targets;
# new inputs go to work folders.
seeds="$build/fuzz/score_notation_seeds"
mkdir -p "$seeds/row_map" "$seeds/column" "$seeds/smf" "$build/fuzz/row_map" \
    "$build/fuzz/column" "$build/fuzz/smf"
cp "$root/examples/sorvane.conf" "$seeds/row_map/"
printf '1\t[1\t-5\t#1\t5\t^3\t*\t#*v3\tL3\tF3^.1\t#1.2v.1\t![5\t*[3\t-\tB^3\t#2\t\t#-*\tx1\t.5\tvx\t:L.1\t*5\t|\t#1\t' \
    >"$seeds/column/forms"

common=(-seed="$seed" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$fuzz_artifacts/" -print_final_stats=1)
"$build/fuzz/fuzz_score_row_map" "$build/fuzz/row_map" "$seeds/row_map" -max_len=65536 \
    "${common[@]}"
"$build/fuzz/fuzz_notation_column" "$build/fuzz/column" "$seeds/column" -max_len=4096 \
    -dict="$root/tests/notation/fuzz/notation.dict" "${common[@]}"
# Format 1: a tempo track, and a track of two notes in running status with a Note On of
# velocity 0, a program change and a system-exclusive message.
printf 'MThd\0\0\0\6\0\1\0\2\0\140MTrk\0\0\0\23\0\377\121\3\7\241\40\0\377\130\4\6\3\30\10\0\377\57\0MTrk\0\0\0\31\0\300\5\0\220\74\144\60\100\120\60\74\0\0\360\1\367\30\200\100\100\0\377\57\0' \
    >"$seeds/smf/two_tracks.mid"
"$build/fuzz/fuzz_import_smf" "$build/fuzz/smf" "$seeds/smf" -max_len=65536 "${common[@]}"
