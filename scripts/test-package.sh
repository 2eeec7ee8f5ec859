#!/bin/sh
# Builds the Debian package from a built tree, unpacks it into a temporary
# root and checks what a person who installs it gets: the declared
# dependencies, the installed files, and the program started from there.
# Usage: test-package.sh <build folder>
set -eu
BUILD="$(cd "${1:?usage: test-package.sh <build folder>}" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "test-package: $*" >&2; exit 1; }

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
DEB="$(ls "$WORK"/out/pravelle_*.deb 2>/dev/null | head -n 1)"
[ -n "$DEB" ] || fail "no package built"

# Dependencies: those dpkg-shlibdeps computed and Qt's French texts.
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
for dep in qt6-translations-l10n libqt6widgets6 libqt6svg6 libqt6printsupport6 libsqlite3-0 \
  libxlsxwriter4; do
  echo "$DEPENDS" | grep -q "$dep" || fail "$dep missing from Depends: $DEPENDS"
done
[ "$(dpkg-deb -f "$DEB" Package)" = pravelle ] || fail "package name"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
for f in usr/bin/pravelle \
  usr/share/applications/fr.pravelle.Pravelle.desktop \
  usr/share/metainfo/fr.pravelle.Pravelle.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/fr.pravelle.Pravelle.svg \
  usr/share/pravelle/help/PV.HLP usr/share/pravelle/reports/QUITTANC.RPT \
  usr/share/pravelle/revision/irl.csv usr/share/pravelle/tax/FONCIER.TXT; do
  [ -s "$ROOT/$f" ] || fail "$f missing from the package"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$ROOT/usr/share/icons/hicolor/${size}x$size/apps/fr.pravelle.Pravelle.png"
  [ -s "$png" ] || fail "icon ${size}x$size missing"
  # Width and height, big-endian, at bytes 16 and 20 of a PNG file.
  dims="$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')"
  want="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
  [ "$dims" = "$want" ] || fail "icon ${size}x$size is drawn at $dims"
done
desktop-file-validate "$ROOT/usr/share/applications/fr.pravelle.Pravelle.desktop" ||
  fail "desktop entry"
appstreamcli validate --no-net --strict "$ROOT/usr/share/metainfo/fr.pravelle.Pravelle.metainfo.xml" \
  >/dev/null || fail "metainfo"

# The unpacked program, from its own root.
EXE="$ROOT/usr/bin/pravelle"
export QT_QPA_PLATFORM=offscreen
[ "$("$EXE" --version)" = "Pravelle V2.64" ] || fail "--version gives: $("$EXE" --version)"
"$EXE" --help | grep -q "^Usage : pravelle" || fail "--help"
if "$EXE" --inconnue >/dev/null 2>"$WORK/err"; then fail "an unknown option is accepted"; else rc=$?; fi
[ "$rc" -eq 2 ] || fail "unknown option: exit code $rc"
grep -q "Option inconnue" "$WORK/err" || fail "unknown option: $(cat "$WORK/err")"
if "$EXE" "$WORK/absent" >/dev/null 2>"$WORK/err"; then fail "a missing folder is accepted"; else rc=$?; fi
[ "$rc" -eq 2 ] || fail "missing folder: exit code $rc"
grep -q "n'existe pas" "$WORK/err" || fail "missing folder: $(cat "$WORK/err")"

# Started on an empty data folder, it takes the folder and, after its
# opening (some seconds of welcome), puts there the rubric grid delivered in
# its own prefix, marked here so that no other copy can pass for it.
printf '\r\n' >>"$ROOT/usr/share/pravelle/tax/FONCIER.TXT"
mkdir "$WORK/data"
"$EXE" "$WORK/data" >"$WORK/run.log" 2>&1 &
pid=$!
for _ in $(seq 1 60); do
  [ -s "$WORK/data/FONCIER.TXT" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
running=yes
kill -0 "$pid" 2>/dev/null || running=no
locked=no
[ -f "$WORK/data/PV.LCK" ] && locked=yes
# SIGTERM, as a logout sends it: the program ends as by "Quitter" and frees the folder.
kill "$pid" 2>/dev/null || true
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$running" = yes ] || { cat "$WORK/run.log" >&2; fail "the program stopped at start"; }
[ "$locked" = yes ] || fail "the program did not take its data folder"
[ ! -f "$WORK/data/PV.LCK" ] || fail "SIGTERM left the data folder locked"
cmp -s "$WORK/data/FONCIER.TXT" "$ROOT/usr/share/pravelle/tax/FONCIER.TXT" ||
  fail "the delivered rubric grid was not installed from the package"
echo "test-package: $(basename "$DEB") ok"
