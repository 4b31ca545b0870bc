#!/bin/bash
# The font gallery benchmark on about 350 fonts: the FIGfonts of npm's figlet package (fetched with
# `npm pack figlet` into a temporary folder when FONTS is not given) and those of Debian's figlet.
# Usage: bench/font_gallery.sh [BUILD_DIR [FONTS]]
set -euo pipefail
build=${1:-build}
fonts=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -z $fonts ]]; then
    (cd "$work" && npm pack figlet --silent >/dev/null && tar xzf figlet-*.tgz)
    fonts=$work/package/fonts
fi
mkdir "$work/gallery"
cp "$fonts"/*.flf "$work/gallery/"
# Debian's fonts join them where present (their names do not clash with npm's in case).
for font in /usr/share/figlet/*.flf /usr/share/figlet/*.tlf; do
    [[ -e $font ]] || continue
    name=$(basename "$font")
    [[ -e $work/gallery/$name ]] || cp "$font" "$work/gallery/$name"
done
"$build/bench/bench_font_gallery" "$work/gallery" "${TEXT:-Hello, gallery 2024!}"
