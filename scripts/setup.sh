#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), then builds the game and its data.
# Safe to run again: it installs only what is absent and rebuilds incrementally.
#   BUILD_DIR   build folder (default: build)
#   BUILD_TYPE  CMake build type (default: RelWithDebInfo)
#   CMAKE_ARGS  extra arguments for CMake
set -euo pipefail

cd "$(dirname "$0")/.."

packages=(
	build-essential cmake ninja-build pkg-config
	libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
	libpng-dev zlib1g-dev libcjson-dev libgtest-dev
	fonts-roboto-unhinted gettext vorbis-tools sox libsox-fmt-all
	python3 python3-pil python3-numpy
	xvfb xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$p")
	fi
done

if [ ${#missing[@]} -gt 0 ]; then
	echo "Installing: ${missing[*]}"
	SUDO=
	if [ "$(id -u)" -ne 0 ]; then
		SUDO=sudo
	fi
	$SUDO apt-get update -qq
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}

# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
