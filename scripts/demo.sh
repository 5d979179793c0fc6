#!/usr/bin/env bash
# The main job: installs what the build needs, builds the shell, packs the demo content and runs the
# shell on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

JOBS=${JOBS:-$(nproc)}
cmake --preset default -DSHELL_BUILD_TESTS=OFF -DSHELL_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default -j "$JOBS" --target gameshell shellpack

OUT=build/demo
rm -rf "$OUT"
mkdir -p "$OUT"
build/default/tools/shellpack pack content/demo --version 1.0.0 --out "$OUT/demo.apk"
build/default/app/gameshell --package "$OUT/demo.apk" --data "$OUT/data" "$@"
