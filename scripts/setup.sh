#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent: prints nothing and touches nothing when all packages are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    clang libclang-rt-dev clang-format
    # libqt6gui6 holds the JPEG image plugin that decodes the keypad picture.
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6gui6 libqt6sql6-ibase
    qt6-charts-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    # Qt's own catalogues: the client's German boxes and dialogs take their buttons from them.
    qt6-translations-l10n
    libgl-dev libvulkan-dev libxkbcommon-dev libqt6opengl6-dev
    firebird3.0-server firebird3.0-utils firebird3.0-server-core libfbclient2
    # The recorder's batch writer calls the Firebird client directly.
    firebird-dev
    zlib1g-dev libjpeg-dev libcurl4-openssl-dev
    fonts-dejavu-core fonts-liberation2 iputils-ping procps
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
# The server package would start its own service; the project starts the
# Firebird server itself only where a test needs one.
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
