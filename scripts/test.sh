#!/usr/bin/env bash
# Sets everything up, checks the formatting, builds with warnings as errors and runs every
# test: the test suite (with the browser build's player for node against the native one),
# the threaded tests again under ThreadSanitizer, and a short run of the workbook fuzzer.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/setup.sh
bash scripts/check_format.sh

# The suite compares the headless player and the page's core module built for node
# (scripts/web.sh) with this one.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON \
    -DSORVANE_WEB_PLAYER="$PWD/build-web/sorvane-play.js" \
    -DSORVANE_WEB_CORE="$PWD/build-web/sorvane-core.mjs" \
    -DSORVANE_WEB_SITE="$PWD/build-web/site" \
    -DSORVANE_WEB_BROWSER=/usr/bin/chromium
cmake --build build -j "$jobs"

# A Release build, as a packager makes it, builds with warnings as errors too.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSORVANE_WERROR=ON \
    -DSORVANE_BUILD_GUI=ON -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF
cmake --build build-release -j "$jobs"

# The tests that cross threads, again under ThreadSanitizer: the runs, the session and the
# positions it passes on, the background job, a thousand Stop-then-Play cycles through the
# playback window, and the whole program end to end.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON \
    -DSORVANE_SANITIZER=thread -DSORVANE_BUILD_GUI=ON -DSORVANE_BUILD_BENCH=OFF
tsan_tests=(test_performance test_session_playback_session_test test_session_background_job_test
            test_playback_window_run_sequence_test test_playback_window_end_to_end_test)
cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]}"
for test in "${tsan_tests[@]}"; do
    QT_QPA_PLATFORM=offscreen \
        TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan_qt.supp" \
        "./build-tsan/tests/$test"
done

# The core tests and the headless player, again under AddressSanitizer and
# UndefinedBehaviorSanitizer; any undefined behaviour fails the run.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WERROR=ON \
    -DSORVANE_SANITIZER=address,undefined -DSORVANE_BUILD_GUI=OFF -DSORVANE_BUILD_BENCH=OFF
asan_tests=(test_text test_files test_xlsx test_score test_notation test_performance test_midi
            test_texts test_diagnostics test_tools test_locations test_musicxml test_import)
cmake --build build-asan -j "$jobs" --target "${asan_tests[@]}" sorvane-play
for test in "${asan_tests[@]}"; do
    ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" "./build-asan/tests/$test"
done
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
    ./build-asan/tools/sorvane-play --conf examples/sorvane.conf examples/ode_to_joy.xlsx \
    "Ode to Joy" >/dev/null

# Every fuzzer for a bounded time: the workbook reader's for 60 seconds in all, the row
# map's, column resolution's and the MIDI file reader's for 30 seconds each.
bash scripts/fuzz.sh 60 30

# The browser build's player for node and the page's core module, which the suite's
# web_player and web_core tests compare with the native player.
bash scripts/web.sh build

ctest --test-dir build --output-on-failure -j "$jobs"
