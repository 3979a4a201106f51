#!/usr/bin/env bash
# Makes the pictures of the help pages again: every "images/<scene>.png" that a page of
# veltoClient/help names is the screenshot program's scene <scene> (see `screenshots --list`),
# rendered in Russian and scaled down into veltoClient/help/images/<scene>.png. Builds the screenshot
# program into $BUILD_DIR (build/ unless set; configured as scripts/run.sh does when it is not yet).
# Run it after a window of a help page changed, look at the pictures and commit them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
HELP_DIR=veltoClient/help
# The help window shows a page about 620 pixels wide beside its contents: a picture fits without a
# horizontal scroll bar.
WIDTH=600

scripts/deps.sh
if ! command -v convert >/dev/null || ! dpkg-query -W -f='${Status}' imagemagick 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    echo "Installing: imagemagick"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends imagemagick
fi

mapfile -t scenes < <(grep -oh 'images/[A-Za-z0-9_]*\.png' "$HELP_DIR"/*.html | sed -e 's|^images/||' -e 's|\.png$||' | sort -u)
if [ ${#scenes[@]} -eq 0 ]; then
    echo "No help page names a picture." >&2
    exit 0
fi

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --target screenshots --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

rendered=$(mktemp -d)
trap 'rm -rf "$rendered"' EXIT
# Under the standard skin, as the operator sees the windows. A scene that does not show its window as
# it should fails the run: no picture is replaced then.
SCREENSHOTS_LANGUAGE=ru QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests-bin/screenshots" --skin win8 "$rendered" "${scenes[@]}"

mkdir -p "$HELP_DIR/images"
for scene in "${scenes[@]}"; do
    # Scaled to the page, in 256 colours without dithering: sharp text in a few tens of kilobytes.
    convert "$rendered/$scene.png" -resize "${WIDTH}x>" -strip +dither -colors 256 \
        -define png:compression-level=9 "PNG8:$HELP_DIR/images/$scene.png"
    echo "$HELP_DIR/images/$scene.png"
done
for picture in "$HELP_DIR"/images/*.png; do
    name=$(basename "$picture" .png)
    if ! printf '%s\n' "${scenes[@]}" | grep -qx "$name"; then
        echo "No page shows $picture" >&2
    fi
done
