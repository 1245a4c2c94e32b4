#!/usr/bin/env bash
# Installs what the tests need, builds and runs every test: a normal build (in the build folder
# scripts/run.sh uses), then one with AddressSanitizer and UndefinedBehaviorSanitizer, then one
# with ThreadSanitizer. Fails on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZWIL_TESTS=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZWIL_SANITIZE=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp" \
  ctest --output-on-failure -j "$jobs")

# ThreadSanitizer (clang) for the pools and the read-ahead, and for the application's model (its
# workers, the answers sent back to the GUI thread and the questions asked from workers): the
# library suites and the model's, without the end-to-end runs of the tool (the same code, much
# slower). The tests that read or write pictures are built apart (the *_image_tests suites) and left out:
# libvips and glib run worker threads that are not instrumented, so those tests give only false
# reports from glib's allocator.
suites=(platform_tests ostracore_tests zwilengine_tests zwilactions_tests zwilappmodel_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZWIL_TSAN=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-tsan -j "$jobs" --target "${suites[@]}"
label="^($(IFS='|'; echo "${suites[*]}"))\$"
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../tests/tsan.supp" ctest --output-on-failure -j "$jobs" \
  -L "$label" -LE '_image_tests$')
