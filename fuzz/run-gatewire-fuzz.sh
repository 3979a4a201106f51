#!/bin/sh
# Runs the gateway reply fuzzer for the given number of seconds under AddressSanitizer and
# UndefinedBehaviorSanitizer. Usage: fuzz/run-gatewire-fuzz.sh <seconds> [build folder]
# Crashes and sanitizer reports stop the run; their inputs land in the artifact folder.
set -eu

seconds=${1:?usage: run-gatewire-fuzz.sh <seconds> [build folder]}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${2:-"$source_dir/../build-gatewire-fuzz"}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_FUZZ=ON >/dev/null
ninja -C "$build" fuzz_gatewire_response

work="$build/fuzz-work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$here"/corpus/gatewire/* "$work/corpus/"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

"$build/fuzz-bin/fuzz_gatewire_response" \
    -max_total_time="$seconds" \
    -max_len=65536 \
    -timeout=20 \
    -rss_limit_mb=4096 \
    -dict="$here/gatewire.dict" \
    -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 \
    "$work/corpus"
