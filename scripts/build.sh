#!/usr/bin/env bash
# Installs missing Debian packages, configures and builds into ./build (or $BUILD_DIR), Release
# unless a CMAKE_BUILD_TYPE is passed.
# Extra CMake arguments are passed through, e.g. -DMOVARIN_SANITIZE=ON.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
# Release unless the arguments name another type (a later -D wins).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j "$(nproc)"
