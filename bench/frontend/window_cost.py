#!/usr/bin/env python3
"""What Zumari's open window costs OBS Studio's GUI thread, in the real front end.

Runs tests/frontend/run_obs.py --cost in rounds: Debian's OBS Studio under its own Xvfb,
the probe's tone playing through Zumari, and the GUI thread's CPU time (utime + stime of
/proc/<pid>/task/<tid>/stat) over equal spans of wall time with the window never opened,
open on the home page, on the Sound tab, on the effects tab, and closed again.

Given several builds (--build NAME=FOLDER, a Qt 5 build folder holding Kelvora.so and
plugin-data), each round runs every build once, in turn, so that the machine's drifting
load falls on all of them alike. --cpus pins OBS and its X server with taskset. The
report gives, per build and state, the median and the range over the rounds of the GUI
thread's share of one core, of what the open window adds over the never-opened span of
the same run, and of the X server's share.

  bench/frontend/window_cost.py --build now=build5 --rounds 5 --span 8 --cpus 5
"""

import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RUN_OBS = os.path.join(HERE, "..", "..", "tests", "frontend", "run_obs.py")
STATES = ("never opened", "home", "sound", "effects", "closed")


def run_once(build, probe, out, span, cpus):
    command = [sys.executable, RUN_OBS, "--role", "host", "--probe", probe,
               "--data", os.path.join(build, "plugin-data"), "--module", os.path.join(build, "Kelvora.so"),
               "--out", out, "--cost", str(span)]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    finished = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    table = os.path.join(out, "cost.tsv")
    if finished.returncode != 0 or not os.path.exists(table):
        failures = [line for line in finished.stdout.splitlines() if line.startswith("FAIL")]
        print("run failed: %s (artifacts in %s): %s" % (build, out, "; ".join(failures)[:500]), flush=True)
        return None
    rows = {}
    with open(table, encoding="utf-8") as f:
        next(f)
        for line in f:
            state, wall, gui, xserver, paints, ticks = line.rstrip("\n").split("\t")
            wall = float(wall)
            rows[state] = {"gui": 100.0 * float(gui) / wall, "x": 100.0 * float(xserver) / wall,
                           "paints": int(paints) / wall, "ticks": int(ticks) / wall}
    return rows


def spread(values):
    return "%.1f (%.1f to %.1f)" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", action="append", required=True, metavar="NAME=FOLDER")
    parser.add_argument("--probe", help="the probe module (default: the first build's)")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--span", type=float, default=8.0, help="seconds of wall time per state")
    parser.add_argument("--cpus", default="", help="taskset's CPU list for OBS and its X server")
    parser.add_argument("--out", default="/tmp/kelvora-window-cost")
    args = parser.parse_args()

    builds = []
    for item in args.build:
        name, _, folder = item.partition("=")
        builds.append((name, os.path.abspath(folder)))
    probe = args.probe or os.path.join(builds[0][1], "tests", "kelvora_frontend_probe.so")
    results = {name: [] for name, _ in builds}
    for round_number in range(args.rounds):
        for name, folder in builds:
            out = os.path.join(args.out, "%s-%d" % (name, round_number))
            # A loaded machine now and then keeps a window from taking the focus in time;
            # such a run measured nothing and is run again.
            for attempt in range(3):
                rows = run_once(folder, probe, out + ("" if attempt == 0 else "-again%d" % attempt), args.span,
                                args.cpus)
                if rows:
                    break
            if not rows:
                raise SystemExit("three runs in a row failed: %s" % folder)
            results[name].append(rows)
            print("round %d %-8s " % (round_number + 1, name) + "  ".join(
                "%s %.1f" % (state, rows[state]["gui"]) for state in STATES), flush=True)

    print("\nOBS's GUI thread, %% of one core over %g s spans, median (range) of %d rounds%s" % (
        args.span, args.rounds, ", pinned to CPU " + args.cpus if args.cpus else ""))
    for name, runs in results.items():
        print("\n%s\n| state | GUI thread | added by the window | X server | paints/s | ticks/s |" % name)
        print("|---|---|---|---|---|---|")
        for state in STATES:
            gui = [run[state]["gui"] for run in runs]
            added = [run[state]["gui"] - run["never opened"]["gui"] for run in runs]
            print("| %s | %s | %s | %s | %.0f | %.0f |" % (
                state, spread(gui), "" if state == "never opened" else spread(added),
                spread([run[state]["x"] for run in runs]),
                statistics.median(run[state]["paints"] for run in runs),
                statistics.median(run[state]["ticks"] for run in runs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
