#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# Tests that connect to a Firebird server over TCP need one on loopback.
bash scripts/firebird-server.sh start
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
