#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#
#   scripts/test.sh                     every test, in build-test/
#   scripts/test.sh --sanitize          every test built with AddressSanitizer and
#                                       UndefinedBehaviorSanitizer, in build-sanitize/
#   scripts/test.sh [--sanitize] --only tst_name
#                                       one test program and what it needs, nothing else
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0
only=""
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) sanitize=1 ;;
        --only) only="${2:?--only needs a test name}"; shift ;;
        *) echo "usage: scripts/test.sh [--sanitize] [--only tst_name]" >&2; exit 2 ;;
    esac
    shift
done

scripts/deps.sh
if [ "$sanitize" = 1 ]; then
    # Its own folder: the sanitizers change every object file.
    BUILD_DIR=${BUILD_DIR:-build-sanitize}
    # Line numbers in the reports; -O1 keeps the run within reach of the ordinary one.
    flags="-O1 -g1 -DNDEBUG"
    extra=(-DVELTO_SANITIZERS=ON)
else
    # Its own folder: scripts/run.sh builds the demo with other flags into build/.
    BUILD_DIR=${BUILD_DIR:-build-test}
    # Tests need no debug information; without it, and at -O1, a clean build takes about a fifth less time.
    flags="-O1 -DNDEBUG"
    extra=(-DVELTO_SANITIZERS=OFF)
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags"
if [ -n "$only" ]; then
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "$only"
    ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -R "^${only}\$"
else
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
    ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
fi
