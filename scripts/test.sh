#!/usr/bin/env bash
# Sets everything up and runs every test: once on the normal build, then once
# more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail

cd "$(dirname "$0")/.."

jobs=$(nproc)

bash scripts/setup.sh
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
	BUILD_DIR=build-sanitize BUILD_TYPE=Debug CMAKE_ARGS="-DSANITIZE=ON -DBUILD_BENCHMARK=OFF -DBUILD_DATA=OFF" bash scripts/setup.sh
	(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 600)
fi
