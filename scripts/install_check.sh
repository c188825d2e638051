#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and checks that the installed game stands on
# its own: it runs from an unrelated folder without the source tree's content, its desktop
# entry is valid and every icon size is there.
#   scripts/install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop="$prefix/share/applications/linebrawl.desktop"
[ -f "$desktop" ] || { echo "no desktop entry at $desktop"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop"
else
  echo "desktop-file-validate missing (package desktop-file-utils): entry not validated"
fi
for s in 16 32 48 64 128 256 512; do
  [ -s "$prefix/share/icons/hicolor/${s}x${s}/apps/linebrawl.png" ] || { echo "icon ${s}x${s} missing"; exit 1; }
done

mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
env -u LINEBRAWL_CONTENT_DIR "$prefix/bin/linebrawl" --headless --autostart --seconds 5 --seed 1 \
  --data-dir "$tmp/data" --report "$tmp/report.jsonl"
grep -q '"event":"fight"' "$tmp/report.jsonl" || { echo "installed game never reached the fight"; exit 1; }
echo "install check passed"
