#!/usr/bin/env bash
# Installs what is missing, builds every benchmark of bench/ in Release (in build-bench/, apart from
# the test build) and runs them one after another, printing each figure on one line: name, value,
# floor, ratio, goal. A benchmark's whole output goes to build-bench/bench-logs/<name>.txt.
# Figures are only comparable on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BENCH_BUILD_DIR:-build-bench}
# Benchmarks that make widgets run without a display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

scripts/deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# The list of benchmarks comes from the build files, so benchmarks added later are run too.
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target benchmarks >/dev/null

mapfile -t benches < <(grep -v '^$' "$BUILD_DIR/benchmarks.txt")
mkdir -p "$BUILD_DIR/bench-logs"
failed=0
row() { printf '%-12s | %-56s | %-13s | %-13s | %-7s | %s\n' "$@"; }
row benchmark figure value floor ratio goal
for bench in "${benches[@]}"; do
    log="$BUILD_DIR/bench-logs/$bench.txt"
    status=0
    "$BUILD_DIR/bench-bin/$bench" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "$bench failed (exit status $status), see $log" >&2
        failed=1
    elif ! grep -q '^figure: ' "$log"; then
        echo "$bench printed no figure, see $log" >&2
        failed=1
    fi
    while IFS='|' read -r name value floor ratio goal; do
        trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }
        row "${bench#bench_}" "$(trim "${name#figure: }")" "$(trim "$value")" "$(trim "$floor")" \
            "$(trim "$ratio")" "$(trim "$goal")"
    done < <(grep '^figure: ' "$log" || true)
done
exit $failed
