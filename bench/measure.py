#!/usr/bin/env python3
"""Times the benchmark commands side by side and prints the table.

usage: measure.py RUNONE PELLORK HOOKDIR REPS INPUT_1x [INPUT_4x INPUT_16x ...]

The first input is the reference: `cat` and `as` are timed on it as well as
pellork's three levels; the others are timed with pellork only (they hold
several units whose local labels clash, which the assembler rejects).

Each repetition runs every command of an input once, in turn, so that a drift
of the machine's speed during the run hits all commands alike. Every command
reads its input from a file and writes to /dev/null; the small starter RUNONE
(runone.c) takes the wall time around fork and wait and the peak resident
memory from the child's own ru_maxrss. The median of the repetitions is printed (the warm-up run before
them is not counted). A command that exits with a status other than 0 stops
the benchmark: the figures of a failed run would mean nothing.
"""
import os
import statistics
import subprocess
import sys


def run_once(runone, argv, stdin_path):
    """Runs argv once through the starter; returns (wall s, peak KiB, status)."""
    res = subprocess.run([runone, stdin_path] + argv, stdout=subprocess.PIPE, check=True, text=True)
    wall, rss, rc = res.stdout.split()
    return float(wall), int(rss), int(rc)


def mem_available_kib():
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1])
    return 0


def main():
    if len(sys.argv) < 6:
        sys.stderr.write(__doc__)
        sys.exit(2)
    runone, pellork, hooks, reps = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    inputs = sys.argv[5:]
    base = os.path.getsize(inputs[0])

    print("nproc: %d   cpu: %s   repetitions: %d (median shown)" % (os.cpu_count(), cpu_model(), reps))
    print()
    print("%-7s %-10s %10s %10s %10s %12s" % ("input", "command", "MB", "seconds", "MB/s", "peak RSS MB"))

    results = {}
    for idx, path in enumerate(inputs):
        size = os.path.getsize(path)
        scale = "%dx" % round(size / base)
        cmds = []
        if idx == 0:
            cmds.append(("cat", ["cat"]))
            cmds.append(("as", ["as", "--32", "-o", "/dev/null", path]))
        for level in (0, 1, 2):
            cmds.append(("level%d" % level, [pellork, hooks, "--level%d" % level]))

        # Level 2 holds the whole program; skip it when the previous input's
        # peak, scaled to this size, would not fit into the free memory.
        prev = results.get((idx - 1, "level2"))
        if prev is not None:
            estimate = prev[1] * size / prev[2]
            if estimate > 0.7 * mem_available_kib():
                cmds = [c for c in cmds if c[0] != "level2"]
                print("%-7s %-10s skipped: about %.0f MB expected, %.0f MB available"
                      % (scale, "level2", estimate / 1024, mem_available_kib() / 1024))

        walls = {name: [] for name, _ in cmds}
        peaks = {name: 0 for name, _ in cmds}
        for rep in range(reps + 1):
            for name, argv in cmds:
                wall, rss, rc = run_once(runone, argv, path)
                if rc != 0:
                    sys.exit("measure: %s on %s exited with status %d" % (" ".join(argv), path, rc))
                if rep > 0:
                    walls[name].append(wall)
                peaks[name] = max(peaks[name], rss)
        for name, _ in cmds:
            med = statistics.median(walls[name])
            results[(idx, name)] = (med, peaks[name], size)
            print("%-7s %-10s %10.1f %10.3f %10.1f %12.1f"
                  % (scale, name, size / 1e6, med, size / 1e6 / med, peaks[name] / 1024))
        sys.stdout.flush()

    if (0, "as") in results:
        print()
        t_as = results[(0, "as")][0]
        for level in (0, 1, 2):
            key = (0, "level%d" % level)
            if key in results:
                print("level%d / as (1x): %.2f" % (level, results[key][0] / t_as))


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


if __name__ == "__main__":
    main()
