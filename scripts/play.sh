#!/usr/bin/env bash
# Sets everything up and starts the game. Arguments go to the game (e.g. -world <id>).
set -euo pipefail

cd "$(dirname "$0")/.."

bash scripts/setup.sh

# The game needs an audio device; on a machine with none (a server, a container)
# it plays silently instead of refusing to start.
if [ -z "${SDL_AUDIODRIVER:-}" ] && ! ls /dev/snd/pcm* >/dev/null 2>&1 \
	&& [ ! -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ] \
	&& [ ! -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pipewire-0" ]; then
	echo "No sound device found: playing without sound."
	export SDL_AUDIODRIVER=dummy
fi

exec ./build/smerptuvikQuembly "$@"
