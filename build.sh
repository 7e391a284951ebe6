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

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
}

run_tests() { # dir
  ctest --test-dir "$1" --output-on-failure -j "$JOBS" --timeout 600
}

cmd=${1:-test}
[ $# -gt 0 ] && shift
"$ROOT/scripts/install-deps.sh"

case "$cmd" in
  test)
    configure build -DRYL_WERROR=ON
    cmake --build build -j "$JOBS"
    run_tests build
    ;;
  sanitize)
    configure build-sanitize -DRYL_SANITIZE=ON -DRYL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    cmake --build build-sanitize -j "$JOBS"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_tests build-sanitize
    ;;
  tsan)
    # The code that other threads reach: the platform layer (window manager, kernel services) and
    # the plug-in core (its own tests and the end-to-end tests through its entry points), whose
    # objects run on several host threads at once.
    configure build-tsan -DRYL_TSAN=ON -DRYL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    targets=$(cmake --build build-tsan --target help \
              | sed -n 's/^\.\.\. \(test_\(platform\|plugin_ryl\)[A-Za-z0-9_]*\).*/\1/p')
    cmake --build build-tsan -j "$JOBS" --target $targets
    for t in $targets; do
      exe=$(find build-tsan/tests -type f -name "$t" -perm -u+x | head -n 1)
      echo "== $t"
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/tsan.supp" \
        "$exe" --gtest_brief=1
    done
    ;;
  fuzz)
    secs=${1:-30}
    CC=clang CXX=clang++ configure build-fuzz -DRYL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-fuzz -j "$JOBS"
    "$ROOT/scripts/run-fuzzers.sh" build-fuzz "$secs"
    ;;
  bench)
    configure build-release -DCMAKE_BUILD_TYPE=Release -DRYL_TESTS=OFF
    cmake --build build-release -j "$JOBS"
    for b in build-release/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" "$@"
    done
    ;;
  demo)
    # Only what the main job needs, and its output rather than the build's progress lines; the
    # build's own log is shown when it fails.
    configure build
    if ! cmake --build build -j "$JOBS" --target ryl_host vcd_dump >build/demo-build.log 2>&1; then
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
