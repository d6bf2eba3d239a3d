#!/usr/bin/env bash
# cmake --install into a temporary prefix puts the program, its assets, the icon, the
# launcher entry and the AppStream data where a Linux desktop expects them, and the
# installed program finds its assets on its own (started from elsewhere, no
# EMBERLOFT_ASSETS). Usage: install_tree.sh <emberloft> <build-dir>
set -euo pipefail
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_tree: $*" >&2; exit 1; }
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }

for f in bin/emberloft share/applications/emberloft.desktop share/metainfo/emberloft.metainfo.xml \
         share/emberloft/assets/atlas.png share/emberloft/assets/icon.png; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
[ -x "$prefix/bin/emberloft" ] || fail "bin/emberloft is not executable"
for s in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${s}x${s}/apps/emberloft.png
  [ -s "$icon" ] || fail "no ${s}px icon"
  # A PNG of that size: width and height are bytes 16-23 of the header.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
  want="0 0 $((s / 256)) $((s % 256)) 0 0 $((s / 256)) $((s % 256))"
  [ "$dims" = "$want" ] || fail "the ${s}px icon is not ${s}x${s} ($dims)"
done
grep -q '^Exec=emberloft$' "$prefix/share/applications/emberloft.desktop" || fail "the launcher does not start emberloft"
grep -q '^Icon=emberloft$' "$prefix/share/applications/emberloft.desktop" || fail "the launcher names another icon"
grep -q '<launchable type="desktop-id">emberloft.desktop</launchable>' "$prefix/share/metainfo/emberloft.metainfo.xml" ||
  fail "the metainfo does not name the launcher"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$prefix/share/applications/emberloft.desktop"; fi
[ ! -e "$prefix/share/emberloft/assets/savedata-src" ] || fail "the save templates' sources were installed"

# The installed program, from another folder, without being told where its assets are.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} env -u EMBERLOFT_ASSETS "$prefix/bin/emberloft" --headless --frames 120 \
  --data-dir "$tmp/data" --report "$tmp/report.json" >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err" >&2; fail "the installed program failed"; }
if grep -E 'not found|no template|cannot read|cannot decode' "$tmp/err" "$tmp/data/emberloft.log"; then
  fail "the installed program did not find its assets"
fi
grep -Eq '"chunks_loaded": [1-9]' "$tmp/report.json" || fail "the installed program loaded no chunks"
echo "install_tree: passed"
