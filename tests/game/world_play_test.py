#!/usr/bin/env python3
"""Plays one shipped world in the real game, in a real window.

    world_play_test.py <game binary> <repository> <world id> [--seconds N]

In a scratch folder of its own (with the repository's data/ linked in) and on
an X display of its own, it starts the game with "-debug -health -world <id>",
steers the hero with xdotool the way a player does (running, jumping, the
jetpack, shooting) for half a minute, completes the mission with the
developer key 0 and goes on to the hub. Then saves/0 must hold the mission's
status in game.json and the committed world, and a second start of the same
world must load that copy. Any error or critical line in the game's log, or
the game ending on its own, fails the test. Exit status 77 skips it (no data
built, no X server or xdotool).
"""

import argparse
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
DONE_STATUSES = ("MS_PARTIAL", "MS_MISSING_HEART_CELL", "MS_COMPLETE")

# What the hero does, over and over: (keys held, seconds). The controls are
# the game's defaults: A/D left and right, W/S up and down, I jump, J fire,
# L jetpack (a toggle).
ROUTINE = [
    ("d", 1.5), ("d i", 0.7), ("d j", 1.0), ("d i j", 0.8),
    ("a", 1.2), ("a i", 0.7), ("j", 0.5),
    ("i", 0.4), ("l", 0.1), ("w d", 1.2), ("d", 0.6), ("l", 0.1),
    ("s", 0.5), ("d i", 0.9), ("a j", 0.8), ("w", 0.6), ("d", 1.0),
]


class Failure(Exception):
    pass


class Display:
    """An X server of our own. Xvfb picks a free display itself and names it once it takes
    connections (-displayfd), so that games started at once never race for a number."""

    def __init__(self):
        self.proc = None
        r, w = os.pipe()
        try:
            proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(w,))
        finally:
            os.close(w)
        number = b""
        end = time.time() + 60
        with os.fdopen(r, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n") and time.time() < end:
                ready, _, _ = select.select([pipe], [], [], 1.0)
                if ready:
                    chunk = pipe.read(16)
                    if not chunk:
                        break
                    number += chunk
        if not number.strip().isdigit():
            if proc.poll() is None:
                proc.kill()
            proc.wait()
            raise Failure("Xvfb did not start")
        self.proc, self.name = proc, ":" + number.strip().decode()

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Game:
    running = []  # every game started, so that a failure leaves none behind

    def __init__(self, binary, folder, display, args, log):
        self.display = display
        self.log_path = folder / log
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        env["SDL_VIDEODRIVER"] = "x11"  # a window on our display, never a silent fallback
        env.pop("SDL_RENDER_DRIVER", None)
        # Mesa's software rasteriser starts a thread per core; with many games at once on a loaded
        # machine its threads were seen to deadlock in the first frames. Two are plenty here.
        env.setdefault("LP_NUM_THREADS", "2")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([binary] + args, cwd=folder, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None
        Game.running.append(self)

    def xdotool(self, *args):
        # a busy machine can stall the X server for a while: try again before giving up
        for _ in range(3):
            try:
                return subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=self.display.name),
                                      capture_output=True, text=True, timeout=30)
            except subprocess.TimeoutExpired:
                pass
        raise Failure(f"xdotool {' '.join(args)} did not answer\n{self.tail()}")

    def alive(self):
        return self.proc.poll() is None

    def check_alive(self, doing):
        if not self.alive():
            raise Failure(f"the game ended with status {self.proc.returncode} while {doing}\n{self.tail()}")

    def wait_window(self, seconds=180):
        end = time.time() + seconds
        while time.time() < end:
            self.check_alive("starting")
            r = self.xdotool("search", "--pid", str(self.proc.pid))
            ids = r.stdout.split()
            if ids:
                self.window = ids[0]
                self.xdotool("windowfocus", self.window)
                return
            time.sleep(0.2)
        raise Failure("the game's window never appeared\n" + self.tail())

    def hold(self, keys, seconds):
        keys = keys.split()
        if keys:
            self.xdotool("keydown", *keys)
        time.sleep(seconds)
        if keys:
            self.xdotool("keyup", *keys)

    def press(self, key):
        self.hold(key, 0.15)

    def screenshot(self, path):
        """A picture of the screen for the scratch folder, when ImageMagick is at hand."""
        if shutil.which("import") is None:
            return
        try:
            subprocess.run(["import", "-window", "root", str(path)], env=dict(os.environ, DISPLAY=self.display.name),
                           capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            pass  # the picture is only a help for whoever reads a failure

    def wait_log(self, text, seconds):
        end = time.time() + seconds
        while time.time() < end:
            if text in self.log_path.read_text(errors="replace"):
                return True
            self.check_alive(f"waiting for '{text}'")
            time.sleep(0.2)
        return False

    def stop(self):
        """Closes the game as closing its window does (SIGTERM); its exit status."""
        if self.alive():
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()
        return self.proc.returncode

    def close(self, visit):
        """Stops the game; an end other than status 0, or an error in its log, fails the visit."""
        status = self.stop()
        if status != 0:
            raise Failure(f"the game ended with status {status} when closed\n{self.tail()}")
        if self.errors():
            raise Failure(f"the {visit} logged errors:\n" + "\n".join(self.errors()))

    def tail(self, n=30):
        self.log.flush()
        lines = self.log_path.read_text(errors="replace").splitlines()
        return "\n".join(lines[-n:])

    def errors(self):
        return [line for line in self.log_path.read_text(errors="replace").splitlines()
                if line.startswith(("ERROR", "CRITICAL"))]


def mission_status(saves, wid):
    try:
        game = json.loads((saves / "game.json").read_text())
    except (OSError, ValueError):
        return None
    for m in game.get("missions", []) if isinstance(game, dict) else []:
        if isinstance(m, dict) and m.get("id") == wid:
            return m.get("status")
    return None


def play(binary, repo, wid, seconds, keep):
    data = repo / "data"
    if not (data / "maps" / f"{wid}.json").exists():
        print(f"skipped: the game's data has not been built ({data / 'maps' / (wid + '.json')})")
        return SKIP
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (scripts/setup.sh installs it)")
            return SKIP

    folder = Path(tempfile.mkdtemp(prefix=f"worldPlay-{wid}-"))
    (folder / "data").symlink_to(data)
    if (repo / "locale").is_dir():
        (folder / "locale").symlink_to(repo / "locale")
    display = None
    ok = False
    try:
        display = Display()
        saves = folder / "saves" / "0"

        # the first visit: half a minute of play, then the developer key
        game = Game(binary, folder, display, ["-debug", "-health", "-world", wid], "first.log")
        game.wait_window()
        time.sleep(1.0)
        game.press("j")  # past the intro (in a boss world: a shot)
        end = time.time() + seconds
        step = 0
        while time.time() < end:
            keys, t = ROUTINE[step % len(ROUTINE)]
            game.hold(keys, t)
            game.check_alive("playing")
            step += 1
        game.screenshot(folder / "played.png")
        deadline = time.time() + 60
        while mission_status(saves, wid) not in DONE_STATUSES or not (saves / f"{wid}.json").exists():
            if time.time() > deadline:
                raise Failure(f"the developer key did not complete the mission (status {mission_status(saves, wid)})\n"
                              + game.tail())
            game.press("0")
            for _ in range(30):
                time.sleep(0.1)
                if (saves / f"{wid}.json").exists():
                    break
            game.check_alive("completing")
        # the post-mission screen takes its time to show every objective
        time.sleep(4.0)
        game.screenshot(folder / "complete.png")
        game.press("j")  # on to the hub
        time.sleep(3.0)
        game.check_alive("going to the hub")
        game.screenshot(folder / "hub.png")
        game.close("first visit")

        saved = json.loads((saves / f"{wid}.json").read_text())
        if saved.get("id") != wid:
            raise Failure(f"saves/0/{wid}.json holds the world '{saved.get('id')}'")
        left = [p.name for p in saves.glob("*.tmp")]
        if left:
            raise Failure(f"the commit left {left} behind")
        print(f"{wid}: committed with status {mission_status(saves, wid)}")

        # the second visit loads the committed copy
        game = Game(binary, folder, display, ["-info", "-world", wid], "second.log")
        game.wait_window()
        if not game.wait_log(f"Loading world 'saves/0/{wid}.json'", 30):
            raise Failure("the second start did not load the saved world\n" + game.tail())
        time.sleep(1.0)
        game.press("j")
        for keys, t in ROUTINE[:4]:
            game.hold(keys, t)
            game.check_alive("playing the saved world")
        game.screenshot(folder / "second.png")
        game.close("second visit")
        ok = True
        print(f"{wid}: played, committed and loaded again")
        return 0
    except Failure as e:
        print(f"{wid}: {e}", file=sys.stderr)
        return 1
    finally:
        for game in Game.running:
            if not game.log.closed:
                game.stop()
        if display:
            display.close()
        if ok and not keep:
            shutil.rmtree(folder, ignore_errors=True)
        else:
            print(f"{wid}: the scratch folder (logs, screenshots) is {folder}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("repo", type=Path)
    parser.add_argument("world")
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    return play(os.path.abspath(args.binary), args.repo.resolve(), args.world, args.seconds, args.keep)


if __name__ == "__main__":
    sys.exit(main())
