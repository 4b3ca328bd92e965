#!/usr/bin/env python3
"""What a window of the stage costs while it plays: CPU and resident memory, per binary.

Runs `vrinko` in a window on an Xvfb server started here (2560x1440x24, so that a 1920x1080 window
fits whole: a window larger than its display is shrunk to fit; no GPU, so the game draws
on the plain window surface), on the Original stage at 1920x1080, with a session script that drops
seven performers in its first seconds and then lets them sing. It reads /proc/PID/stat at 10 s and
20 s after start: the CPU time between the two, as a share of one core (the game paces its frames
to 60 fps), and the resident memory at 20 s (/proc/PID/status VmRSS), plus the kernel's peak
(ru_maxrss) of the whole run. Runs alternate between the binaries so each sees the same load.

  bench/bench_window_cpu.py --bin after=build-bench/app/vrinko [--bin before=PATH] [--runs 5]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

SESSION = """wait 0.5
drag **/Icon_Orange PositionParent/Holder0/Vocel
drag **/Icon_Purple PositionParent/Holder1/Vocel
drag **/Icon_Blue PositionParent/Holder2/Vocel
drag **/Icon_Red PositionParent/Holder3/Vocel
drag **/Icon_Daybo PositionParent/Holder4/Vocel
drag **/Icon_Green PositionParent/Holder5/Vocel
drag **/Icon_Yellow PositionParent/Holder6/Vocel
wait 30
quit
"""

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "2560x1440x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    return xvfb, ":" + display


def run_once(binary, env, workdir):
    data = tempfile.mkdtemp(dir=workdir)
    script = os.path.join(data, "session.txt")
    with open(script, "w") as f:
        f.write(SESSION)
    cmd = [binary, "--data-dir", data, "--scene", "scenes/stage_original.json", "--size", "1920x1080",
           "--script", script]
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    time.sleep(max(0.0, 10.0 - (time.monotonic() - t0)))
    c10 = cpu_seconds(proc.pid)
    w10 = time.monotonic()
    time.sleep(max(0.0, 20.0 - (time.monotonic() - t0)))
    c20 = cpu_seconds(proc.pid)
    w20 = time.monotonic()
    rss = rss_mib(proc.pid)
    proc.terminate()
    _, _, usage = os.wait4(proc.pid, 0)
    shutil.rmtree(data, ignore_errors=True)
    return (c20 - c10) / (w20 - w10), rss, usage.ru_maxrss / 1024.0


def spread(values, fmt):
    return "{} / {} / {}".format(fmt(min(values)), fmt(statistics.median(values)), fmt(max(values)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", action="append", required=True, help="NAME=PATH of a vrinko binary")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    bins = [b.split("=", 1) for b in args.bin]
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("WAYLAND_DISPLAY", None)
    workdir = tempfile.mkdtemp(prefix="vrinko_window_cpu_")
    env["XDG_STATE_HOME"] = workdir  # the window's saved place stays out of the user's state
    results = {name: [] for name, _ in bins}
    try:
        for _ in range(args.runs):
            for name, path in bins:
                results[name].append(run_once(path, env, workdir))
    finally:
        xvfb.terminate()
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"load average at the end: {os.getloadavg()[0]:.1f}")
    print("| binary | cores, 10-20 s (min / median / max) | RSS at 20 s, MiB | peak RSS, MiB |")
    print("|---|---|---|---|")
    for name, rows in results.items():
        cores = [r[0] for r in rows]
        rss = [r[1] for r in rows]
        peak = [r[2] for r in rows]
        print(f"| {name} | {spread(cores, '{:.3f}'.format)} | {spread(rss, '{:.1f}'.format)} | "
              f"{spread(peak, '{:.1f}'.format)} |")


if __name__ == "__main__":
    main()
