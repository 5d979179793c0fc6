#!/usr/bin/env bash
# The test suite: installs what the build needs, checks the formatting, builds under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test with CTest (leaks are errors in every suite that
# starts no JVM). Then builds the threaded suites under ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# Our sources follow the repository's .clang-format; a file that does not is named with the fix.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  unformatted=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run 2>&1 |
    grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
  if [ -n "$unformatted" ]; then
    echo "These files do not follow .clang-format (fix: clang-format -i FILE...):"
    echo "$unformatted"
    exit 1
  fi
fi

# No include runs upwards through the layers of docs/architecture.md.
if ! layering=$(bash scripts/layers.sh --check); then
  echo "$layering" | sed -n '/^Edges/,$p'
  exit 1
fi

JOBS=${JOBS:-$(nproc)}
# Our suites run with LeakSanitizer: a leak fails them. The suites labelled "jvm" start a JVM, which
# handles SIGSEGV itself (implicit null checks), so the sanitizers must leave that signal alone, and
# which keeps memory of its own until the process ends; they run apart, without leak detection.
ASAN_LEAKS=${ASAN_LEAKS:-detect_leaks=1}
# What system libraries keep for the whole process (scripts/lsan.supp names them; none of ours).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
ASAN_JVM=${ASAN_JVM:-handle_segv=0:allow_user_segv_handler=1:detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Mesa's software rasterizer draws on threads of its own. On two cores, LeakSanitizer's check at the
# exit of a suite that drew crashed reading a dynamic TLS block while those threads ended ("Tracer
# caught signal 11"), the suite's own cases passed; the suites draw small pictures, which the
# rasterizer draws alike on the calling thread.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-handle_segv=0:second_deadlock_stack=1}

cmake --preset asan -DSHELL_BUILD_BENCH=OFF >/dev/null
cmake --build --preset asan -j "$JOBS"
ASAN_OPTIONS=$ASAN_LEAKS ctest --preset asan -j "$JOBS" -LE 'threaded|jvm'
ASAN_OPTIONS=$ASAN_JVM ctest --preset asan -j "$JOBS" -L jvm -LE threaded

if grep -rqs 'LABELS *threaded' tests; then
  cmake --preset tsan -DSHELL_BUILD_BENCH=OFF >/dev/null
  cmake --build --preset tsan -j "$JOBS" --target threaded_tests
  ctest --preset tsan -j "$JOBS" -L threaded
fi
