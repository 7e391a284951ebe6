#!/usr/bin/env bash
# One entry point for building, testing and running the project.
#   ./build.sh test        install what is missing, build, run every test
#   ./build.sh demo        build and run the host tool on the bundled sample data
#   ./build.sh sanitize    build and run the tests with AddressSanitizer and UBSan
#   ./build.sh tsan        build and run the platform layer's and plug-in core's tests with TSan
#   ./build.sh fuzz [sec]  build the libFuzzer targets with clang and run each for sec seconds
#   ./build.sh bench       build in Release and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
# RYL_LOAD_LIMIT=N holds back new compile jobs while the load average is N or more, so that
# builds running side by side (as CI runs them) share the machine instead of overloading it.
MAKE_ARGS=()
[ -n "${RYL_LOAD_LIMIT:-}" ] && MAKE_ARGS=(-- -l "$RYL_LOAD_LIMIT")

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
}

build() { # dir, extra cmake --build args...
  local dir=$1; shift
  cmake --build "$dir" -j "$JOBS" "$@" "${MAKE_ARGS[@]}"
}

run_tests() { # dir
  ctest --test-dir "$1" --output-on-failure -j "$JOBS" --timeout 600
}

cmd=${1:-test}
[ $# -gt 0 ] && shift
# Each command installs what it needs: the demo only what building and running need, the test
# runs also the tests' references, the fuzz build clang.
case "$cmd" in
  demo) "$ROOT/scripts/install-deps.sh" build ;;
  fuzz) "$ROOT/scripts/install-deps.sh" build fuzz ;;
  test | sanitize | tsan | bench) "$ROOT/scripts/install-deps.sh" build test ;;
esac

case "$cmd" in
  test)
    configure build -DRYL_WERROR=ON -DRYL_TESTS=ON -DRYL_BENCH=ON
    build build
    run_tests build
    ;;
  sanitize)
    configure build-sanitize -DRYL_SANITIZE=ON -DRYL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DRYL_WERROR=ON
    build build-sanitize
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_tests build-sanitize
    ;;
  tsan)
    # The code that other threads reach: the platform layer (window manager, kernel services),
    # the plug-in core (its own tests and the end-to-end tests through its entry points), whose
    # objects run on several host threads at once, and the shared string buffers they hand over.
    configure build-tsan -DRYL_TSAN=ON -DRYL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DRYL_WERROR=ON
    targets=$(cmake --build build-tsan --target help \
              | sed -n 's/^\.\.\. \(test_\(platform\|plugin_ryl\|common_util_smart_ptr\)[A-Za-z0-9_]*\).*/\1/p')
    build build-tsan --target $targets
    # The executables run side by side, as many at once as there are jobs; each prints its
    # output in one piece when it ends.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/tsan.supp"
    for t in $targets; do
      find build-tsan/tests -type f -name "$t" -perm -u+x | head -n 1
    done | xargs -P "$JOBS" -I{} sh -c 'out=$("$1" --gtest_brief=1 2>&1); rc=$?;
        printf "== %s\n%s\n" "$(basename "$1")" "$out"; exit $rc' sh {}
    ;;
  fuzz)
    secs=${1:-30}
    CC=clang CXX=clang++ configure build-fuzz -DRYL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRYL_WERROR=ON
    build build-fuzz
    FUZZ_JOBS=${FUZZ_JOBS:-$JOBS} "$ROOT/scripts/run-fuzzers.sh" build-fuzz "$secs"
    ;;
  bench)
    configure build-release -DCMAKE_BUILD_TYPE=Release -DRYL_TESTS=OFF
    build build-release
    for b in build-release/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" "$@"
    done
    ;;
  demo)
    # Only what the main job needs, and its output rather than the build's progress lines; the
    # build's own log is shown when it fails.
    # Without the tests and benchmarks, whose libraries the demo does not install.
    configure build -DRYL_TESTS=OFF -DRYL_BENCH=OFF
    if ! build build --target ryl_host vcd_dump >build/demo-build.log 2>&1; then
      cat build/demo-build.log >&2
      echo "demo: building the host tool failed (log: build/demo-build.log)" >&2
      exit 1
    fi
    "$ROOT/scripts/demo.sh" build
    ;;
  *)
    echo "usage: $0 {test|demo|sanitize|tsan|fuzz [seconds]|bench}" >&2
    exit 2
    ;;
esac
