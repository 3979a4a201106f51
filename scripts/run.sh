#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the client against the demo gateway on
# this machine. The demo's data (settings, databases, logs, the demo operator's key) live in
# $BUILD_DIR/demo; a real desk's data is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

scripts/deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

CLIENT="$BUILD_DIR/bin/deskclient"
GATEWAY="$BUILD_DIR/tests-bin/demogateway"
for program in "$CLIENT" "$GATEWAY"; do
    if [ ! -x "$program" ]; then
        echo "Not built: $program" >&2
        exit 1
    fi
done

DEMO_DIR=$(cd "$BUILD_DIR" && pwd)/demo
mkdir -p "$DEMO_DIR"
# The client keeps its files in its writable folder: $XDG_DATA_HOME/<program name>/.
export XDG_DATA_HOME="$DEMO_DIR/data"
SETTINGS="$XDG_DATA_HOME/Brivo_client/Config.conf"

GATEWAY_LOG="$DEMO_DIR/demogateway.log"
"$GATEWAY" --folder "$DEMO_DIR" --settings "$SETTINGS" >"$GATEWAY_LOG" 2>&1 &
GATEWAY_PID=$!
stop_gateway() {
    if kill -0 "$GATEWAY_PID" 2>/dev/null; then
        kill "$GATEWAY_PID"
        wait "$GATEWAY_PID" 2>/dev/null || true
    fi
}
trap stop_gateway EXIT

for _ in $(seq 1 100); do
    if grep -q "key file:" "$GATEWAY_LOG" 2>/dev/null; then
        break
    fi
    if ! kill -0 "$GATEWAY_PID" 2>/dev/null; then
        echo "The demo gateway did not start:" >&2
        cat "$GATEWAY_LOG" >&2
        exit 1
    fi
    sleep 0.1
done
if ! grep -q "key file:" "$GATEWAY_LOG"; then
    echo "The demo gateway did not answer in time:" >&2
    cat "$GATEWAY_LOG" >&2
    exit 1
fi

echo
cat "$GATEWAY_LOG"
echo "Register a new operator on the sign-in form with the point number, login, password and key"
echo "file above, then sign in with the login, the password and the key file."
echo "The client's data: $XDG_DATA_HOME/Brivo_client"
echo

status=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$CLIENT" || status=$?
else
    if ! command -v xvfb-run >/dev/null 2>&1; then
        SUDO=""
        if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
        echo "Installing: xvfb"
        $SUDO apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xvfb xauth
    fi
    echo "No display found: starting the client under Xvfb (a virtual display nobody sees)."
    xvfb-run -a "$CLIENT" || status=$?
fi
echo "The client ended (exit code $status); stopping the demo gateway (pid $GATEWAY_PID)."
exit $status
