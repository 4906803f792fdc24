#!/usr/bin/env bash
# Sets up the machine, checks the format, builds everything with warnings as
# errors and runs every test, then builds the fuzz targets with clang
# (build-fuzz/) and runs each for a few seconds.
#   --sanitize  the whole suite built with AddressSanitizer and
#               UndefinedBehaviorSanitizer in build-sanitize/ instead
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0
for arg in "$@"; do
    case "$arg" in
    --sanitize) sanitize=1 ;;
    *)
        echo "usage: $0 [--sanitize]" >&2
        exit 2
        ;;
    esac
done

bash scripts/setup.sh
jobs="$(nproc)"

if [ "$sanitize" -eq 1 ]; then
    if [ ! -f build-sanitize/build.ninja ]; then
        cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_SANITIZE=ON >/dev/null
    fi
    cmake --build build-sanitize -- -j "$jobs"
    bash scripts/firebird-server.sh start
    # CTest gives every test the sanitizer options; these reach what the
    # tests start outside CTest's environment too.
    supp="$PWD/cmake/sanitizers"
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
    cd build-sanitize
    ctest --output-on-failure -j "$jobs" --timeout 1200
    exit 0
fi

bash scripts/check-format.sh
# A warning fails the build here, so none creeps in unseen.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
bash scripts/build.sh
# Tests that connect to a Firebird server over TCP need one on loopback.
bash scripts/firebird-server.sh start
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# The fuzz targets: only they and the libraries they link are built.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZARN_FUZZ=ON >/dev/null
cmake --build build-fuzz --target zarn_fuzz -- -j "$jobs"
cd build-fuzz
ctest -L fuzz --output-on-failure -j "$jobs"
