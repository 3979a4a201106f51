#!/usr/bin/env bash
# Installs what is missing, builds what the demo runs (the "demo" target: the client, its plug-ins
# and data, the demo gateway) and starts the client against the demo gateway on this machine. The
# demo's data (settings, databases, logs, the demo operator's key, the printed documents) live in
# $BUILD_DIR/demo; a real desk's data is never touched. Without a display the client runs on a
# virtual one, reachable over VNC on this machine only.
set -euo pipefail
cd "$(dirname "$0")/.."
# Its own folder: scripts/test.sh builds with other flags into build-test/.
BUILD_DIR=${BUILD_DIR:-build}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# Installs the Debian packages named that are missing.
install_missing() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        $SUDO apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

scripts/deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target demo --parallel "$(nproc)"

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

PIDS=()
stop_all() {
    for pid in "${PIDS[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid"
            wait "$pid" 2>/dev/null || true
        fi
    done
}
trap stop_all EXIT

GATEWAY_LOG="$DEMO_DIR/demogateway.log"
"$GATEWAY" --folder "$DEMO_DIR" --settings "$SETTINGS" >"$GATEWAY_LOG" 2>&1 &
GATEWAY_PID=$!
PIDS+=("$GATEWAY_PID")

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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No display: a virtual one, shown over VNC on the loopback interface with a password made now.
    install_missing xvfb x11vnc
    DISPLAY_NUMBER=99
    while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
        DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
    done
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1366x900x24 -nolisten tcp >"$DEMO_DIR/xvfb.log" 2>&1 &
    PIDS+=("$!")
    export DISPLAY=":$DISPLAY_NUMBER"
    for _ in $(seq 1 50); do
        if [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ]; then break; fi
        sleep 0.1
    done
    VNC_PASSWORD=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 8)
    VNC_PASSWORD_FILE="$DEMO_DIR/vnc.passwd"
    (umask 077 && x11vnc -storepasswd "$VNC_PASSWORD" "$VNC_PASSWORD_FILE" >/dev/null 2>&1)
    VNC_PORT=5900
    while (exec 3<>"/dev/tcp/127.0.0.1/$VNC_PORT") 2>/dev/null; do
        VNC_PORT=$((VNC_PORT + 1))
    done
    x11vnc -display "$DISPLAY" -localhost -rfbport "$VNC_PORT" -rfbauth "$VNC_PASSWORD_FILE" -forever -shared \
        -quiet >"$DEMO_DIR/x11vnc.log" 2>&1 &
    PIDS+=("$!")
    echo
    echo "No display found: the client runs on the virtual display $DISPLAY."
    echo "See and use it with a VNC viewer on this machine: 127.0.0.1:$VNC_PORT, password $VNC_PASSWORD"
    echo "(from another machine: ssh -L $VNC_PORT:127.0.0.1:$VNC_PORT <this machine>, then the same address)."
fi
echo

status=0
"$CLIENT" || status=$?
echo "The client ended (exit code $status); stopping the demo gateway."
exit $status
