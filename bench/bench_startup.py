#!/usr/bin/env python3
"""Start-up and memory of the real game binary, before and after, side by side.

Runs `vrinko` on the Original stage (`--scene scenes/stage_original.json`) in three modes and reports, per binary, min / median / max over
repeated runs of:
  - first frame: wall time from starting the process to its "first frame drawn" log line
    (read from the pipe as it is written, so it includes loading the program and its libraries);
  - first scene load: the "first scene loaded in N ms" line;
  - max RSS: the peak resident memory of the whole run (the kernel's ru_maxrss);
  - in a window, the first frame less the "window opened in N ms" line (starting video, making
    the window and finding out what draws it: the display's part).

Modes:
  headless        --headless --frames 300 (nothing is drawn: draw on demand)
  headless-draw   --headless with a session that takes screenshots while performers join
  window          a window on an Xvfb server started here, --frames 300 (every frame drawn)

Runs alternate between the binaries so both see the same machine load. --scene starts another
scene instead (the window mode only makes sense for scenes without a session: the main menu,
--scene scenes/main_menu.json --modes window).

  bench/bench_startup.py --bin after=build-rel/app/vrinko --bin before=/tmp/before/build-rel/app/vrinko
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

DRAW_SESSION = """wait 0.5
screenshot {out}/empty.png
drag **/Icon_Orange PositionParent/Holder1/Vocel
drag **/Icon_Purple PositionParent/Holder2/Vocel
drag **/Icon_Red PositionParent/Holder4/Vocel
wait 4
screenshot {out}/three.png
drag **/Icon_Blue PositionParent/Holder3/Vocel
drag **/Icon_Daybo PositionParent/Holder5/Vocel
wait 6
screenshot {out}/five.png
quit
"""

FIRST_FRAME = re.compile(rb"first frame drawn (\d+) ms after start")
SCENE_LOAD = re.compile(rb"first scene loaded in (\d+) ms")
WINDOW_OPEN = re.compile(rb"window opened in (\d+) ms")


def run_once(binary, args, env, workdir, data=None):
    """One run: (seconds to the first frame line, scene load ms or None, window opening ms or None,
    max RSS MiB, ok)."""
    fresh = data is None
    if fresh:
        data = tempfile.mkdtemp(dir=workdir)
    cmd = [binary, "--data-dir", data] + args
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    first = None
    load = None
    window = None
    for line in proc.stdout:
        if first is None and FIRST_FRAME.search(line):
            first = time.monotonic() - t0
        m = SCENE_LOAD.search(line)
        if m and load is None:
            load = int(m.group(1))
        m = WINDOW_OPEN.search(line)
        if m and window is None:
            window = int(m.group(1))
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if fresh:
        shutil.rmtree(data, ignore_errors=True)
    return first, load, window, usage.ru_maxrss / 1024.0, proc.returncode == 0


# The game itself opens on the main menu; the timing lines are info lines, printed with --verbose.
# The stage is started unless --scene names another.
def scene_args(scene):
    return ["--scene", scene, "--verbose"]


def mode_args(mode, out, scene):
    start = scene_args(scene)
    if mode == "headless":
        return start + ["--headless", "--frames", "300"]
    if mode == "headless-draw":
        script = os.path.join(out, "draw.txt")
        with open(script, "w") as f:
            f.write(DRAW_SESSION.format(out=out))
        return start + ["--headless", "--script", script]
    if mode == "window":
        # The size is given: a window otherwise opens at the size the last run on this machine left.
        return start + ["--frames", "300", "--size", "1920x1080"]
    raise ValueError(mode)


def start_xvfb(display, screen):
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return xvfb


def spread(values, fmt):
    if not values:
        return "-"
    return "{} / {} / {}".format(fmt(min(values)), fmt(statistics.median(values)), fmt(max(values)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", action="append", required=True, help="NAME=PATH of a vrinko binary (repeatable)")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--modes", default="headless,headless-draw,window")
    ap.add_argument("--display", default=":93")
    ap.add_argument("--keep-data", action="store_true",
                    help="one data folder per binary and mode, kept between its runs after one untimed run "
                         "(a player's later starts: rasters kept on disk are read back)")
    ap.add_argument("--scene", default="scenes/stage_original.json", help="the scene to start in")
    # On a display of 1920x1080 the window is scaled down to fit with its frame (its stage is
    # about 1677x943); a larger display gives a window really 1920x1080.
    ap.add_argument("--screen", default="1920x1080x24", help="the Xvfb screen (WxHxDEPTH)")
    a = ap.parse_args()
    bins = [b.split("=", 1) for b in a.bin]
    modes = a.modes.split(",")
    work = tempfile.mkdtemp(prefix="vrinko_bench_startup_")
    # The window's remembered place and the run log go to a state folder of the benchmark's own.
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=os.path.join(work, "state"))
    xvfb = None
    results = {}
    try:
        for mode in modes:
            menv = dict(env)
            if mode == "window":
                xvfb = xvfb or start_xvfb(a.display, a.screen)
                menv["DISPLAY"] = a.display
                menv.pop("SDL_VIDEODRIVER", None)
            else:
                menv.pop("DISPLAY", None)
            args = mode_args(mode, work, a.scene)
            kept = {}
            if a.keep_data:
                for name, path in bins:
                    kept[name] = tempfile.mkdtemp(dir=work)
                    run_once(path, args, menv, work, kept[name])
            for _ in range(a.runs):
                for name, path in bins:
                    first, load, window, rss, ok = run_once(path, args, menv, work, kept.get(name))
                    if not ok:
                        print(f"warning: {name} {mode} run failed", file=sys.stderr)
                    r = results.setdefault((mode, name), {"first": [], "load": [], "rss": [], "ours": []})
                    if first is not None:
                        r["first"].append(first)
                        # Start to first frame without the display's window creation.
                        r["ours"].append(first - (window or 0) / 1000.0)
                    if load is not None:
                        r["load"].append(load)
                    r["rss"].append(rss)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    print(f"runs per cell: {a.runs}; min / median / max")
    print("| mode | binary | start to first frame (s) | same, less opening the window (s) | first scene load (ms) | max RSS (MiB) |")
    print("|---|---|---|---|---|---|")
    for mode in modes:
        for name, _ in bins:
            r = results.get((mode, name), {"first": [], "load": [], "rss": [], "ours": []})
            print("| {} | {} | {} | {} | {} | {} |".format(mode, name, spread(r["first"], lambda v: f"{v:.3f}"),
                                                     spread(r["ours"], lambda v: f"{v:.3f}"),
                                                     spread(r["load"], lambda v: f"{v:.0f}"),
                                                     spread(r["rss"], lambda v: f"{v:.0f}")))


if __name__ == "__main__":
    main()
