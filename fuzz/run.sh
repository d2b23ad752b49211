#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them.
#
#   fuzz/run.sh [-t seconds] [-s] [target ...]
#
#   -t seconds  how long each target fuzzes (default 60)
#   -s          seeds only: each target runs once over its seed corpus and
#               stops (what CI does: a target that no longer builds or that
#               fails at once fails the run)
#   target      atlas catalogue config credits ending game hub mapfile
#               maptext sprites trophies widgets world (default: all)
#
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_WORK (default
# <build dir>/work: the corpora, kept and grown from run to run, the findings
# and the logs), BUILD_JOBS (parallel compile jobs, default: the number of CPUs),
# FUZZ_JOBS (fuzzing processes per target, default 1).
#
# The game's data must be built first (scripts/setup.sh; this script runs it
# when data/ is missing). Each target is seeded from that data, from the
# reproducing inputs the tests keep, and from a dictionary of its format's
# keys; see fuzz/README.md. A failing input is written to
# <work>/<target>/findings/ and makes the script end with status 1.
set -euo pipefail

cd "$(dirname "$0")/.."

seconds=60
seedsOnly=0

while getopts "t:s" opt; do
	case $opt in
		t) seconds=$OPTARG ;;
		s) seedsOnly=1 ;;
		*) echo "usage: fuzz/run.sh [-t seconds] [-s] [target ...]" >&2; exit 2 ;;
	esac
done
shift $((OPTIND - 1))

allTargets=(atlas catalogue config credits ending game hub mapfile maptext sprites trophies widgets world)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
	targets=("${allTargets[@]}")
fi

buildDir=${FUZZ_BUILD_DIR:-build-fuzz}
work=${FUZZ_WORK:-$buildDir/work}
buildJobs=${BUILD_JOBS:-$(nproc)}
fuzzJobs=${FUZZ_JOBS:-1}

if ! command -v clang++ >/dev/null 2>&1; then
	echo "fuzz/run.sh needs clang (Debian: apt-get install clang libclang-rt-dev)" >&2
	exit 1
fi

if [ ! -d data ] || [ ! -d data/maps ]; then
	bash scripts/setup.sh
fi

cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$buildDir" --parallel "$buildJobs"

# The targets work in a scratch folder of their own: every path they are
# given is absolute.
mkdir -p "$work"
work=$(cd "$work" && pwd)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=0:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()

for t in "${targets[@]}"; do
	binary=$(cd "$buildDir" && pwd)/fuzz/fuzz_$t
	dir=$work/$t

	if [ ! -x "$binary" ]; then
		echo "no fuzz target '$t'" >&2
		failed+=("$t")
		continue
	fi

	# The seeds are made again each run from the data as it stands (the world
	# target makes one for every kind the entity factory knows).
	rm -rf "$dir/seeds" "$dir/seeds.dict"
	mkdir -p "$dir/corpus" "$dir/findings"
	FUZZ_MAKE_SEEDS="$dir/seeds" ASAN_OPTIONS=detect_leaks=0 "$binary" >"$dir/seeds.log" 2>&1 || {
		echo "== $t: making the seeds failed (see $dir/seeds.log)" >&2
		failed+=("$t")
		continue
	}
	# The readers that never end the program run their cases in the fuzzer's
	# own process, where libFuzzer's limits are the cases' limits; the others
	# run each case in a child that the target itself holds to two seconds and
	# 512 MB, and the fuzzer's own limits only catch the fuzzer.
	case $t in
		catalogue | mapfile | maptext) limits=(-timeout=2 -rss_limit_mb=768) ;;
		*) limits=(-timeout=4 -rss_limit_mb=2560) ;;
	esac

	args=(-artifact_prefix="$dir/findings/" "${limits[@]}" -malloc_limit_mb=512 -print_final_stats=1)

	if [ -s "$dir/seeds.dict" ]; then
		args+=(-dict="$dir/seeds.dict")
	fi

	if [ "$seedsOnly" = 1 ]; then
		echo "== $t: seed corpus ($(ls "$dir/seeds" | wc -l) inputs)"
		# -runs=0: every seed once, no mutation.
		if ! "$binary" "${args[@]}" -runs=0 "$dir/seeds" >"$dir/seeds-run.log" 2>&1; then
			echo "== $t: FAILED (see $dir/seeds-run.log)" >&2
			tail -n 30 "$dir/seeds-run.log" >&2
			failed+=("$t")
		fi
		continue
	fi

	echo "== $t: fuzzing for $seconds s ($fuzzJobs process(es))"

	# Several processes share the corpus folder (each reads what the others
	# add now and then); each writes its own log.
	pids=()
	for j in $(seq 1 "$fuzzJobs"); do
		"$binary" "${args[@]}" -max_total_time="$seconds" "$dir/corpus" "$dir/seeds" >"$dir/run.$j.log" 2>&1 &
		pids+=($!)
	done

	ok=1
	for j in $(seq 1 "$fuzzJobs"); do
		if ! wait "${pids[$((j - 1))]}"; then
			echo "== $t: FAILED (see $dir/run.$j.log; the input is in $dir/findings/)" >&2
			grep -E "runtime error|ERROR: AddressSanitizer|==fuzz==|SUMMARY" "$dir/run.$j.log" | head -n 10 >&2 || true
			ok=0
		fi
	done

	if [ "$ok" = 0 ]; then
		failed+=("$t")
		continue
	fi

	cat "$dir"/run.*.log | grep -E "^Done" || true
done

if [ ${#failed[@]} -gt 0 ]; then
	echo "fuzz targets that failed: ${failed[*]}" >&2
	exit 1
fi

echo "fuzz targets passed: ${targets[*]}"
