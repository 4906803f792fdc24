#!/usr/bin/env bash
# Sets up the machine, builds, and runs the demo installation
# (scripts/run-demo.sh): ZarnServer on port 2000 over the simulated campus,
# with an embedded database, ZarnRecorder beside it, and the Skyvane client on
# the demo project. Ctrl-C or closing Skyvane ends them all; a server that ends
# on its own can be started again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec bash scripts/run-demo.sh build/bin
