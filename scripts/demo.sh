#!/usr/bin/env bash
# The main job: installs what the build needs, builds the shell, packs the demo as the installed
# package (1.0.0) and a signed patch (1.0.1), serves the patch on a free loopback port, starts the chat
# room on another and runs the shell twice: the first run downloads the patch, the second finds
# nothing new.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

JOBS=${JOBS:-$(nproc)}
cmake --preset default >/dev/null
cmake --build --preset default -j "$JOBS" --target gameshell shellpack chatserver

SHELLPACK=build/default/tools/shellpack
CHATSERVER=build/default/tools/chatserver
GAMESHELL=build/default/app/gameshell
OUT=build/demo
rm -rf "$OUT"
mkdir -p "$OUT"

echo "== packing the installed package (1.0.0) and the patch (1.0.1)"
"$SHELLPACK" pack content/demo --version 1.0.0 --out "$OUT/demo.apk"
"$SHELLPACK" keygen --out "$OUT/keys" >/dev/null
PUBLIC_KEY=$(cat "$OUT/keys/patch-signing.pub")
mkdir -p "$OUT/content-1.0.1"
cp -r content/demo/. "$OUT/content-1.0.1/"
cp -r content/demo-1.0.1/. "$OUT/content-1.0.1/"
"$SHELLPACK" patch "$OUT/demo.apk" "$OUT/content-1.0.1" --version 1.0.1 --hash-dir ab \
  --sign-key-file "$OUT/keys/patch-signing.key" --out "$OUT/www/patch/area_1/1.0.0/android"

echo "== starting the patch server"
"$SHELLPACK" serve "$OUT/www" --port 0 >"$OUT/serve.log" 2>&1 &
SERVER=$!
CHAT=
trap 'kill $SERVER $CHAT 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q 'serving' "$OUT/serve.log" 2>/dev/null && break
  sleep 0.1
done
URL=$(grep -o 'http://127.0.0.1:[0-9]*' "$OUT/serve.log" | head -1)
[ -n "$URL" ] || { echo "the patch server did not start:"; cat "$OUT/serve.log"; exit 1; }
echo "patch server at $URL"

echo "== starting the chat room"
"$CHATSERVER" --port 0 --bot-every 3 >"$OUT/chat.log" 2>&1 &
CHAT=$!
for _ in $(seq 100); do
  grep -q 'chat room at' "$OUT/chat.log" 2>/dev/null && break
  sleep 0.1
done
CHAT_URL=$(grep -o 'ws://127.0.0.1:[0-9]*/' "$OUT/chat.log" | head -1)
[ -n "$CHAT_URL" ] || { echo "the chat room did not start:"; cat "$OUT/chat.log"; exit 1; }
echo "chat room at $CHAT_URL"

# A headless run that hangs is stopped; a person playing in a window takes the time they need.
LIMIT=(timeout 120)
for arg in "$@"; do
  if [ "$arg" = --window ]; then LIMIT=(); fi
done
run() {
  "${LIMIT[@]}" "$GAMESHELL" --package "$OUT/demo.apk" --data "$OUT/data" \
    --set "patchServer=$URL" --set "patchSigningPublicKey=$PUBLIC_KEY" \
    --set "chatServer=$CHAT_URL" "$@"
}
echo "== first run: downloads the patch"
run "$@"
echo "== second run: nothing new to download"
run "$@"
