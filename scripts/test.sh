#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test: the test suite,
# the threaded tests again under ThreadSanitizer, and a short run of the workbook fuzzer.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON
cmake --build build -j "$jobs"

# The runs' threads, checked by ThreadSanitizer (the core only: Qt's libraries are not
# built for it).
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON \
    -DSORVANE_SANITIZER=thread -DSORVANE_BUILD_GUI=OFF -DSORVANE_BUILD_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target test_performance
TSAN_OPTIONS="halt_on_error=1" ./build-tsan/tests/test_performance --gtest_brief=1

if [ -x scripts/fuzz_xlsx.sh ]; then
    bash scripts/fuzz_xlsx.sh 60
fi

ctest --test-dir build --output-on-failure -j "$jobs"
