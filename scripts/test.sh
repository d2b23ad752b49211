#!/usr/bin/env bash
# Sets everything up and runs every test: on the normal build, then once more
# with AddressSanitizer and UndefinedBehaviorSanitizer; on each, every test in a
# process of its own and then all of them in a few processes in a shuffled order.
# Then every fuzz target of fuzz/ runs once over its seed corpus.
# SKIP_SANITIZERS=1 and SKIP_FUZZ=1 leave those passes out.
set -euo pipefail

cd "$(dirname "$0")/.."

jobs=$(nproc)

# The test program run in a few processes, each taking its share of the tests
# one after the other in a shuffled order: a test that leans on what another
# one left behind, or on the random generator's first seed, fails here though
# it passes alone. TEST_SEED repeats an order.
shuffled() {
	local dir=$1 seed=$2 shards=$3 failed=0 pids=() i

	echo "Shuffled run in $shards processes, seed $seed"

	for ((i = 0; i < shards; i++)); do
		GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$dir/gameTests" --gtest_shuffle --gtest_random_seed="$seed" \
			>"$dir/shuffled-$i.log" 2>&1 &
		pids+=($!)
	done

	for i in "${!pids[@]}"; do
		if ! wait "${pids[$i]}"; then
			echo "Shuffled process $i failed (seed $seed), see $dir/shuffled-$i.log:"
			if grep -q '^\[  FAILED  \]' "$dir/shuffled-$i.log"; then
				grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$dir/shuffled-$i.log"
			else
				echo "it ended in $(grep '^\[ RUN' "$dir/shuffled-$i.log" | tail -n 1)"
				tail -n 5 "$dir/shuffled-$i.log"
			fi
			failed=1
		fi
	done

	return $failed
}

bash scripts/setup.sh
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
shuffled build/tests "${TEST_SEED:-$((RANDOM % 99999 + 1))}" "$((jobs < 8 ? jobs : 8))"

if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
	BUILD_DIR=build-sanitize BUILD_TYPE=Debug CMAKE_ARGS="-DSANITIZE=ON -DBUILD_BENCHMARK=OFF -DBUILD_DATA=OFF" bash scripts/setup.sh
	(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 600)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 shuffled build-sanitize/tests "${TEST_SEED:-$((RANDOM % 99999 + 1))}" "$((jobs < 8 ? jobs : 8))"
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
