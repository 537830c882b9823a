#!/usr/bin/env python3
"""The cost of starting Tavilo, as whole processes: the CPU time (user and
system, from the kernel's accounting of each finished child) of `tavilo play`
of a one-line file beside `xdotool mousemove` to the same place, run in turn,
and of `tavilo --version`. Needs DISPLAY. Prints rows of the bench table.
Usage: startup-bench.py TAVILO [PAIRS]"""
import os
import statistics
import subprocess
import sys
import tempfile


def cpu_ms(command):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed")
    return (usage.ru_utime + usage.ru_stime) * 1000


def main():
    tavilo = sys.argv[1]
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory() as folder:
        task = os.path.join(folder, "move.txt")
        with open(task, "w") as file:
            file.write("MOVE:10:10\r\n")
        play, xdotool, ratios = [], [], []
        for _ in range(pairs + 1):  # the first pair warms the caches
            a = cpu_ms([tavilo, "play", task])
            b = cpu_ms(["xdotool", "mousemove", "10", "10"])
            play.append(a)
            xdotool.append(b)
            ratios.append(a / max(b, 0.001))
        play, xdotool, ratios = play[1:], xdotool[1:], ratios[1:]
        version = [cpu_ms([tavilo, "--version"]) for _ in range(pairs + 1)][1:]
    ratio = statistics.median(play) / statistics.median(xdotool)
    print(f"| start: CPU of `tavilo play` of one MOVE line (median of {pairs}) | "
          f"{statistics.median(play):.1f} ms | | |")
    print(f"| start: CPU of `xdotool mousemove` to the same place, run in turn | "
          f"{statistics.median(xdotool):.1f} ms | | |")
    print(f"| start: the two medians' ratio (median of the pairs' ratios "
          f"{statistics.median(ratios):.2f}) | {ratio:.2f}x | at most 1.5x | "
          f"{'met' if ratio <= 1.5 else '**missed**'} |")
    v = statistics.median(version)
    print(f"| start: CPU of `tavilo --version` (median of {pairs}) | {v:.1f} ms | at most 5 ms | "
          f"{'met' if v <= 5 else '**missed**'} |")


if __name__ == "__main__":
    main()
