#!/usr/bin/env python3
"""Start-up and memory of the real game binary, before and after, side by side.

Runs `vrinko` on the Original stage (`--scene scenes/stage_original.json`) in three modes and reports, per binary, min / median / max over
repeated runs of:
  - first frame: wall time from starting the process to its "first frame drawn" log line
    (read from the pipe as it is written, so it includes loading the program and its libraries);
  - first scene load: the "first scene loaded in N ms" line;
  - max RSS: the peak resident memory of the whole run (the kernel's ru_maxrss);
  - steady RSS: the resident memory --steady seconds after the first frame (read from
    /proc/PID/status while the run goes on; the run must last that long), and with --breakdown
    where it is at that moment, by kind of mapping (/proc/PID/smaps: the heap, other anonymous
    memory, the window surface's shared memory, code and data of the program and its libraries);
  - CPU time: user and system time of the whole run, all threads (ru_utime + ru_stime);
  - in a window, the first frame less the "window opened in N ms" line (starting video, making
    the window and finding out what draws it: the display's part).

Modes:
  headless        --headless --frames 300 (nothing is drawn: draw on demand)
  headless-draw   --headless with a session that takes screenshots while performers join
  window          a 1920x1080 window on an Xvfb server started here (2560x1440, so that the window
                  is not shrunk to fit the screen), --frames 300 (every frame drawn)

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
import threading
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


# Kinds of mapping a resident page can be in, by the mapping's name in /proc/PID/smaps.
KINDS = ["heap", "anonymous", "window surface (shm)", "program and libraries", "other files"]


def mapping_kind(name):
    if name == "[heap]":
        return "heap"
    if name == "" or name.startswith("[anon") or name.startswith("[stack"):
        return "anonymous"
    if name.startswith("/SYSV") or name.startswith("/dev/shm") or name.startswith("/memfd"):
        return "window surface (shm)"
    if ".so" in name or os.access(name.split(" (deleted)")[0], os.X_OK):
        return "program and libraries"
    return "other files"


def resident_by_kind(pid):
    """MiB resident per kind of mapping, and the largest libraries (name -> MiB)."""
    kinds = dict.fromkeys(KINDS, 0.0)
    libs = {}
    name = ""
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split(None, 5)
                if len(head) >= 5 and "-" in head[0] and not head[0].endswith(":"):
                    name = head[5].strip() if len(head) > 5 else ""
                elif line.startswith("Rss:"):
                    mib = int(head[1]) / 1024.0
                    kind = mapping_kind(name)
                    kinds[kind] += mib
                    if kind == "program and libraries":
                        libs[os.path.basename(name)] = libs.get(os.path.basename(name), 0.0) + mib
    except OSError:
        return None, None
    return kinds, libs


def resident_now(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def run_once(binary, args, env, workdir, data=None, steady=None, breakdown=False):
    """One run: (seconds to the first frame line, scene load ms or None, window opening ms or None,
    max RSS MiB, ok, steady RSS MiB or None, resident by kind or None, libraries or None)."""
    fresh = data is None
    if fresh:
        data = tempfile.mkdtemp(dir=workdir)
    cmd = [binary, "--data-dir", data] + args
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    first = None
    load = None
    window = None
    seen_first = threading.Event()
    later = {}

    def sample_steady():
        # Read while the process runs: after it ends, only its peak is left.
        if seen_first.wait(60) and not proc_done.wait(steady):
            later["rss"] = resident_now(proc.pid)
            if breakdown:
                later["kinds"], later["libs"] = resident_by_kind(proc.pid)

    proc_done = threading.Event()
    sampler = threading.Thread(target=sample_steady, daemon=True) if steady else None
    if sampler:
        sampler.start()
    tail = []
    for line in proc.stdout:
        tail = (tail + [line])[-8:]
        if first is None and FIRST_FRAME.search(line):
            first = time.monotonic() - t0
            seen_first.set()
        m = SCENE_LOAD.search(line)
        if m and load is None:
            load = int(m.group(1))
        m = WINDOW_OPEN.search(line)
        if m and window is None:
            window = int(m.group(1))
    proc_done.set()  # stdout closed: the process is ending
    seen_first.set()
    if sampler:
        sampler.join()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.stderr.write(f"{binary} exited with {proc.returncode}; its last lines:\n")
        sys.stderr.write(b"".join(tail).decode(errors="replace"))
    if fresh:
        shutil.rmtree(data, ignore_errors=True)
    return (first, load, window, usage.ru_maxrss / 1024.0, proc.returncode == 0, later.get("rss"),
            later.get("kinds"), later.get("libs"), usage.ru_utime + usage.ru_stime)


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


# A new window takes at most nine tenths of the screen, with room for a title bar: on a 1920x1080
# screen a 1920x1080 window opens at 1677x943. A larger screen lets it open at the size asked for.
SCREEN = "2560x1440x24"


def start_xvfb():
    """An Xvfb server on a free display number (it writes the number it took to a pipe), so runs
    never meet another program's display."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    return xvfb, ":" + display


def spread(values, fmt):
    if not values:
        return "-"
    return "{} / {} / {}".format(fmt(min(values)), fmt(statistics.median(values)), fmt(max(values)))


def empty_cell():
    return {"first": [], "load": [], "rss": [], "ours": [], "steady": [], "kinds": [], "libs": [], "cpu": []}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", action="append", required=True, help="NAME=PATH of a vrinko binary (repeatable)")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--modes", default="headless,headless-draw,window")
    ap.add_argument("--keep-data", action="store_true",
                    help="one data folder per binary and mode, kept between its runs after one untimed run "
                         "(a player's later starts: rasters kept on disk are read back)")
    ap.add_argument("--scene", default="scenes/stage_original.json", help="the scene to start in")
    ap.add_argument("--steady", type=float, default=4.0,
                    help="seconds after the first frame at which the steady RSS is read (0: not read; a window "
                         "runs 300 frames, about 5 s)")
    ap.add_argument("--breakdown", action="store_true",
                    help="also report where the steady RSS is, by kind of mapping, and the largest libraries")
    a = ap.parse_args()
    bins = [b.split("=", 1) for b in a.bin]
    modes = a.modes.split(",")
    work = tempfile.mkdtemp(prefix="vrinko_bench_startup_")
    # The window's remembered place and the run log go to a state folder of the benchmark's own.
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=os.path.join(work, "state"))
    xvfb, display = None, None
    results = {}
    try:
        for mode in modes:
            menv = dict(env)
            if mode == "window":
                if not xvfb:
                    xvfb, display = start_xvfb()
                menv["DISPLAY"] = display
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
                    first, load, window, rss, ok, steady, kinds, libs, cpu = run_once(
                        path, args, menv, work, kept.get(name), a.steady, a.breakdown)
                    if not ok:
                        print(f"warning: {name} {mode} run failed", file=sys.stderr)
                    r = results.setdefault((mode, name), empty_cell())
                    r["cpu"].append(cpu)
                    if steady is not None:
                        r["steady"].append(steady)
                    if kinds:
                        r["kinds"].append(kinds)
                        r["libs"].append(libs)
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
    print("| mode | binary | start to first frame (s) | same, less opening the window (s) | first scene load (ms) "
          f"| max RSS (MiB) | RSS {a.steady:g} s after the first frame (MiB) | CPU time of the run (s) |")
    print("|---|---|---|---|---|---|---|---|")
    for mode in modes:
        for name, _ in bins:
            r = results.get((mode, name), empty_cell())
            print("| {} | {} | {} | {} | {} | {} | {} | {} |".format(mode, name, spread(r["first"], lambda v: f"{v:.3f}"),
                                                          spread(r["ours"], lambda v: f"{v:.3f}"),
                                                          spread(r["load"], lambda v: f"{v:.0f}"),
                                                          spread(r["rss"], lambda v: f"{v:.0f}"),
                                                          spread(r["steady"], lambda v: f"{v:.1f}"),
                                                          spread(r["cpu"], lambda v: f"{v:.2f}")))
    if not a.breakdown:
        return
    print(f"\nwhere the steady RSS is (MiB, {a.steady:g} s after the first frame), min / median / max")
    print("| mode | binary | " + " | ".join(KINDS) + " | largest libraries (median) |")
    print("|---|---|" + "---|" * (len(KINDS) + 1))
    for mode in modes:
        for name, _ in bins:
            r = results.get((mode, name), empty_cell())
            if not r["kinds"]:
                continue
            cells = [spread([k[kind] for k in r["kinds"]], lambda v: f"{v:.1f}") for kind in KINDS]
            names = {n for libs in r["libs"] for n in libs}
            lib_medians = {n: statistics.median([libs.get(n, 0.0) for libs in r["libs"]]) for n in names}
            largest = sorted(lib_medians.items(), key=lambda kv: -kv[1])[:5]
            cells.append(", ".join(f"{n} {v:.1f}" for n, v in largest))
            print(f"| {mode} | {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
