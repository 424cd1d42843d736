#!/usr/bin/python3
"""bench_chart_export's line chart (4 series of N points, a line and a marker at every point, on a
letter page; PNG at 72 dpi, EPS, PDF) beside the same chart drawn by matplotlib and by gnuplot, in
the same run. Prints the medians of 3 in ms and our time over the best peer's. Run by hand, never
by the tests:

    /usr/bin/python3 bench/peers_line_chart.py [--outside] BUILD_DIR [POINTS ...]

matplotlib is timed inside its process (savefig alone, after one warm-up export); gnuplot is one
process an export (its start is a few ms); ours is the benchmark program's median (the export
alone). With --outside every export is a process of its own, timed from outside: its start, the
chart's making and the export (ours: the benchmark program running that one export)."""
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FORMATS = ("PNG", "EPS", "PDF")


def series(points, s):
    return [math.sin(i * 0.01 + s) * (s + 1) for i in range(points)]


def matplotlib_times(points, folder):
    import matplotlib

    matplotlib.use("agg")
    import matplotlib.pyplot as plt

    fig = plt.figure(figsize=(8.5, 11))
    ax = fig.add_axes([0.1, 0.3, 0.8, 0.6])
    xs = list(range(points))
    for s in range(4):
        ax.plot(xs, series(points, s), color="black", linewidth=1, marker="s", markersize=3)
    times = {}
    for fmt in FORMATS:
        path = os.path.join(folder, "mpl-%d.%s" % (points, fmt.lower()))
        fig.savefig(path, dpi=72)
        runs = []
        for _ in range(3):
            start = time.perf_counter()
            fig.savefig(path, dpi=72)
            runs.append((time.perf_counter() - start) * 1000)
        times[fmt] = statistics.median(runs)
    plt.close(fig)
    return times


GNUPLOT_TERMINALS = {
    "PNG": "set terminal pngcairo size 612,792",
    "EPS": "set terminal postscript eps size 8.5,11",
    "PDF": "set terminal pdfcairo size 8.5in,11in",
}


def gnuplot_times(points, folder):
    if not shutil.which("gnuplot"):
        return None
    data = os.path.join(folder, "data-%d.txt" % points)
    with open(data, "w") as f:
        for s in range(4):
            for i, y in enumerate(series(points, s)):
                f.write("%d %.17g\n" % (i, y))
            f.write("\n\n")
    times = {}
    for fmt in FORMATS:
        out = os.path.join(folder, "gnuplot-%d.%s" % (points, fmt.lower()))
        script = "%s\nset output '%s'\nset key off\nplot for [s=0:3] '%s' index s with linespoints lc rgb 'black' lw 1 pt 5 ps 0.5\n" % (
            GNUPLOT_TERMINALS[fmt], out, data)
        runs = []
        for _ in range(4):
            start = time.perf_counter()
            subprocess.run(["gnuplot"], input=script.encode(), check=True)
            runs.append((time.perf_counter() - start) * 1000)
        times[fmt] = statistics.median(runs[1:])
    return times


def our_times(build, points):
    program = os.path.join(build, "bench", "bench_chart_export_bench")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
               FONTCONFIG_FILE=os.path.join(os.path.abspath(build), "tests", "fonts.conf"))
    names = "|".join("%sOfALineChart/%d/" % (fmt, points) for fmt in FORMATS)
    out = subprocess.run([program, "--benchmark_filter=^(%s)" % names, "--benchmark_repetitions=3",
                          "--benchmark_report_aggregates_only=true"], env=env, check=True,
                         capture_output=True, text=True).stdout
    times = {}
    for line in out.splitlines():
        m = re.match(r"(\w+)OfALineChart/\d+/iterations:1_median\s+([\d.]+) ms", line)
        if m:
            times[m.group(1)] = float(m.group(2))
    return times


MATPLOTLIB_ONE = """
import math, sys
import matplotlib
matplotlib.use("agg")
import matplotlib.pyplot as plt
points, path = int(sys.argv[1]), sys.argv[2]
fig = plt.figure(figsize=(8.5, 11))
ax = fig.add_axes([0.1, 0.3, 0.8, 0.6])
xs = list(range(points))
for s in range(4):
    ax.plot(xs, [math.sin(i * 0.01 + s) * (s + 1) for i in range(points)], color="black", linewidth=1,
            marker="s", markersize=3)
fig.savefig(path, dpi=72)
"""


def median_process_ms(command, env=None, runs=3):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def outside_times(build, points, folder):
    program = os.path.join(build, "bench", "bench_chart_export_bench")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
               FONTCONFIG_FILE=os.path.join(os.path.abspath(build), "tests", "fonts.conf"))
    ours, mpl = {}, {}
    for fmt in FORMATS:
        ours[fmt] = median_process_ms([program, "--benchmark_filter=^%sOfALineChart/%d/" % (fmt, points)], env)
        path = os.path.join(folder, "mpl-%d.%s" % (points, fmt.lower()))
        mpl[fmt] = median_process_ms(["/usr/bin/python3", "-c", MATPLOTLIB_ONE, str(points), path])
    return ours, mpl


def main():
    args = sys.argv[1:]
    outside = "--outside" in args
    args = [a for a in args if a != "--outside"]
    build = args[0] if args else "build"
    sizes = [int(a) for a in args[1:]] or [1000, 32000]
    folder = tempfile.mkdtemp()
    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    print("%-7s %-4s %10s %12s %10s %8s" % ("points", "fmt", "ours ms", "matplotlib", "gnuplot", "ratio"))
    for points in sizes:
        if outside:
            ours, mpl = outside_times(build, points, folder)
        else:
            ours = our_times(build, points)
            mpl = matplotlib_times(points, folder)
        gp = gnuplot_times(points, folder) or {}
        for fmt in FORMATS:
            peers = [t for t in (mpl.get(fmt), gp.get(fmt)) if t is not None]
            best = min(peers)
            print("%-7d %-4s %10.1f %12.1f %10s %8.2f" % (
                points, fmt, ours[fmt], mpl[fmt], "%.1f" % gp[fmt] if fmt in gp else "-", ours[fmt] / best))
    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    shutil.rmtree(folder)


if __name__ == "__main__":
    main()
