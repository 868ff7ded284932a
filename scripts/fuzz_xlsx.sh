#!/usr/bin/env bash
# Builds the workbook reader's libFuzzer target with clang in its own build folder and runs
# it for a bounded time, seeded with the workbook corpus.
#   scripts/fuzz_xlsx.sh [SECONDS]      (default 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${SORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz-xlsx}"
corpus="${SORVANE_CORPUS_DIR:-$root/../shared/xlsx-corpus}"

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_FUZZ=ON -DSORVANE_BUILD_GUI=OFF \
    -DSORVANE_BUILD_BENCH=OFF -DSORVANE_CORPUS_DIR="$corpus" >/dev/null
cmake --build "$build" -j2 --target fuzz_xlsx_workbook fuzz_xlsx_sheet_xml

# A fixed seed makes a run repeatable (SORVANE_FUZZ_SEED picks another).
seed="${SORVANE_FUZZ_SEED:-1}"
source "$root/scripts/fuzz_artifacts.sh"
report_artifacts_on_exit "$build/fuzz/artifacts"

# Half the time each. New inputs go to work folders; the shared corpus is only read.
half=$(( (seconds + 1) / 2 ))
mkdir -p "$build/fuzz/artifacts" "$build/fuzz/workbook" "$build/fuzz/sheet_xml"
seeds=()
[ -d "$corpus" ] && seeds+=("$corpus" "$corpus/broken")

"$build/fuzz/fuzz_xlsx_workbook" "$build/fuzz/workbook" "${seeds[@]}" \
    -seed="$seed" -max_total_time="$half" -timeout=10 -rss_limit_mb=4096 -max_len=1048576 \
    -artifact_prefix="$build/fuzz/artifacts/" -print_final_stats=1

# Seed the XML fuzzer with the worksheets of the corpus, unzipped.
xml_seeds="$build/fuzz/sheet_xml_seeds"
if [ -d "$corpus" ] && [ ! -d "$xml_seeds" ]; then
    mkdir -p "$xml_seeds"
    for file in "$corpus"/*.xls[xm]; do
        name="$(basename "$file")"
        unzip -p "$file" 'xl/worksheets/sheet1.xml' 2>/dev/null | head -c 200000 >"$xml_seeds/$name.xml" || true
    done
fi
# Without the corpus there are no seeds: the fuzzer starts from nothing.
[ -d "$xml_seeds" ] || xml_seeds=""
"$build/fuzz/fuzz_xlsx_sheet_xml" "$build/fuzz/sheet_xml" ${xml_seeds:+"$xml_seeds"} \
    -seed="$seed" -max_total_time="$half" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/fuzz/artifacts/" -print_final_stats=1
