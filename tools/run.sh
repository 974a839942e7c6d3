#!/usr/bin/env bash
# Installs what is missing, builds the finder, what it links and the helper it runs (not the
# tests and benchmarks), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target ombrin-finder -j "$(nproc)"
exec build/default/app/ombrin-finder "$@"
