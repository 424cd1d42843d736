#!/usr/bin/python3
"""The reference for the PDF size of bench_chart_export's line chart: the same chart (4 series of
N points, a line and a marker at every point, on a letter page) written by matplotlib. Prints
"points bytes" a line. Run by hand: /usr/bin/python3 bench/matplotlib_line_chart.py [DIR]."""
import math
import os
import sys
import tempfile

import matplotlib

matplotlib.use("pdf")
import matplotlib.pyplot as plt  # noqa: E402


def write(points, folder):
    fig = plt.figure(figsize=(8.5, 11))
    ax = fig.add_axes([0.1, 0.3, 0.8, 0.6])
    for s in range(4):
        xs = [i for i in range(points)]
        ys = [math.sin(i * 0.01 + s) * (s + 1) for i in range(points)]
        ax.plot(xs, ys, color="black", linewidth=1, marker="s", markersize=3)
    path = os.path.join(folder, "chart-%d.pdf" % points)
    fig.savefig(path)
    plt.close(fig)
    return os.path.getsize(path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp()
    for points in (1000, 10000, 32000):
        print(points, write(points, folder))


if __name__ == "__main__":
    main()
