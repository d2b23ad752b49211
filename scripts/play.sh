#!/usr/bin/env bash
# Sets everything up and starts the game. Arguments go to the game (e.g. -world <id>).
set -euo pipefail

cd "$(dirname "$0")/.."

bash scripts/setup.sh

exec ./build/smerptuvikQuembly "$@"
