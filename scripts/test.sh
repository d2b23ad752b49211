#!/usr/bin/env bash
# Sets everything up and runs every test: once on the normal build, then once
# more with AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz
# target of fuzz/ once over its seed corpus (SKIP_SANITIZERS=1 and SKIP_FUZZ=1
# leave those out).
set -euo pipefail

cd "$(dirname "$0")/.."

jobs=$(nproc)

bash scripts/setup.sh
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
	BUILD_DIR=build-sanitize BUILD_TYPE=Debug CMAKE_ARGS="-DSANITIZE=ON -DBUILD_BENCHMARK=OFF -DBUILD_DATA=OFF" bash scripts/setup.sh
	(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 600)
fi

if [ "${SKIP_FUZZ:-0}" != "1" ]; then
	# The fuzz targets need clang and its libFuzzer, which only this command
	# installs (the game itself never needs them).
	if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
		echo "Installing: clang libclang-rt-dev"
		SUDO=
		if [ "$(id -u)" -ne 0 ]; then
			SUDO=sudo
		fi
		$SUDO apt-get update -qq
		DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
	fi

	bash fuzz/run.sh -s
fi
