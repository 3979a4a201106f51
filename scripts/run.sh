#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the client.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

scripts/deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

if [ -x "$BUILD_DIR/bin/deskclient" ]; then
    exec "$BUILD_DIR/bin/deskclient"
fi
echo "The libraries and plug-ins are built; the client program itself (deskclient) is not yet built."
