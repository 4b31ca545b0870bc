#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed program finds its data:
# the layout of the program's folder, the link in bin, the desktop entry and icons; the program
# started through its link (its start-up fills a new fonts folder from the program's folder); and
# the language window tests run on the installed program's folder (given to them in
# GLYFOR_TEST_PROGRAM_DIR instead of the build's).
# Arguments: the cmake command, the build folder, the language window test.
set -euo pipefail
cmake=$1
build=$2
language_test=$3

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install"
program=$prefix/lib/glyfor-classic

[ -x "$program/glyfor-classic" ] || fail "no program in $program"
[ -x "$prefix/bin/glyfor-letter" ] || fail "no command-line tool in bin"
[ -L "$prefix/bin/glyfor-classic" ] || fail "no link to the program in bin"
[ "$(readlink -f "$prefix/bin/glyfor-classic")" = "$(readlink -f "$program/glyfor-classic")" ] ||
  fail "bin/glyfor-classic does not lead to the program"
for file in language/lang_en.lng language/lang_fr.lng language/lang_de.lng language/lang_es.lng \
  help_glyfor_classic_en.html help_glyfor_classic_fr.html wallpaper/light_blue.jpg \
  fonts/_Glyfor_Index_Font_Files.txt; do
  cmp -s "$program/$file" "$(dirname "$0")/../../data/program/$file" || fail "$file not installed"
done

# The command-line tool's manual page and bash completion, which completes font names after -f.
cmp -s "$prefix/share/man/man1/glyfor-letter.1" "$(dirname "$0")/../../data/cli/glyfor-letter.1" ||
  fail "no manual page of glyfor-letter"
completion=$prefix/share/bash-completion/completions/glyfor-letter
[ -f "$completion" ] || fail "no bash completion of glyfor-letter"
mkdir -p "$work/fonts"
: >"$work/fonts/small.flf"
: >"$work/fonts/smslant.flf"
: >"$work/fonts/big.flf"
completed=$(cd "$work" && PATH="$prefix/bin:$PATH" bash -c '. "$1"; COMP_WORDS=(glyfor-letter -d "$2" -f sm);
  COMP_CWORD=4; _glyfor_letter; echo "${COMPREPLY[*]}"' - "$completion" "$work/fonts")
[ "$completed" = "small smslant" ] || fail "completion after -f sm gave '$completed'"

# The tool starts without Qt, and hands its pictures to the helper in the program's folder.
[ -x "$program/glyfor-export-picture" ] || fail "no export helper in $program"
if ldd "$prefix/bin/glyfor-letter" 2>/dev/null | grep -q Qt6; then
  fail "glyfor-letter loads Qt when it starts"
fi
for format in png pdf txt; do
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$prefix/bin/glyfor-letter" --export "$format" \
    "$work/hi.$format" Hi 2>"$work/export.err") ||
    fail "installed glyfor-letter --export $format: $(cat "$work/export.err")"
done
[ "$(head -c 8 "$work/hi.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the installed tool's PNG export is no PNG"
[ "$(head -c 5 "$work/hi.pdf")" = "%PDF-" ] || fail "the installed tool's PDF export is no PDF"
cmp -s "$work/hi.txt" <("$prefix/bin/glyfor-letter" Hi) || fail "the installed tool's text export"

desktop=$prefix/share/applications/glyfor-classic.desktop
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx "Exec=\"$prefix/bin/glyfor-classic\"" "$desktop" ||
  fail "desktop entry does not start $prefix/bin/glyfor-classic"
grep -qx "TryExec=$prefix/bin/glyfor-classic" "$desktop" || fail "desktop entry has no TryExec"
grep -qx 'Icon=glyfor-classic' "$desktop" || fail "desktop entry has no icon"
for icon in scalable/apps/glyfor-classic.svg 128x128/apps/glyfor-classic.png; do
  [ -s "$prefix/share/icons/hicolor/$icon" ] || fail "no icon $icon"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry not valid"
fi

# The installed program, started through its link with a home of its own. Its start-up creates
# the data folder, fills the new fonts folder with the font index of the program's folder, then
# writes the settings file and reads the language file.
home=$work/home
mkdir -p "$home"
env -u XDG_CONFIG_HOME -u XDG_DOCUMENTS_DIR HOME="$home" \
  QT_QPA_PLATFORM=offscreen "$prefix/bin/glyfor-classic" >"$work/run.log" 2>&1 &
pid=$!
data="$home/Documents/Glyfor Classic"
for _ in $(seq 200); do
  [ -f "$data/glyfor.ini" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/run.log")"
  sleep 0.1
done
[ -f "$data/glyfor.ini" ] || fail "the installed program wrote no settings file"
cmp -s "$data/fonts/_Glyfor_Index_Font_Files.txt" "$program/fonts/_Glyfor_Index_Font_Files.txt" ||
  fail "the installed program did not find its program folder"
kill -0 "$pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/run.log")"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

# The language files and help of the installed folder, read by the program's own windows.
GLYFOR_TEST_PROGRAM_DIR=$program \
  "$language_test" >"$work/language.log" 2>&1 ||
  fail "language tests on the installed folder: $(grep -E '^(FAIL|   )' "$work/language.log")"
echo "installed program and data in $prefix: ok"
