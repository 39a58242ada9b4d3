#!/usr/bin/python3
"""Times matplotlib (Agg, its defaults: path simplification on) drawing the line of
bench/plotting_bench.cpp's LinePlotAndDraw and LineRedraw* (zef-bench-plotting): the same
million points of a noisy walk over x = 0..10, y within 5..95, as a one-pixel anti-aliased
line in a 1000 x 700 pixel figure. Each run makes the figure anew and times ax.plot together
with fig.canvas.draw() (the figure's axes, ticks and labels included); the first run and the
median of five are printed in milliseconds. Only for reference figures; nothing in the build
or the tests runs it.

Run with Debian's matplotlib (package python3-matplotlib):
    /usr/bin/python3 bench/peers/matplotlib_line.py [points]
points defaults to 1000000.
"""
import statistics
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

RUNS = 5
MASK = (1 << 64) - 1


def signal(n):
    """The walk of plotting_bench.cpp's Signal: the same 64-bit generator and clamping."""
    s = 987654321
    v = 50.0
    out = np.empty(n)
    for i in range(n):
        s = (s * 6364136223846793005 + 1442695040888963407) & MASK
        v += (((s >> 40) % 2001) - 1000) / 1000.0
        v = min(max(v, 5.0), 95.0)
        out[i] = v
    return out


def run(x, y):
    fig = plt.figure(figsize=(10, 7), dpi=100)
    ax = fig.add_subplot()
    ax.set_xlim(0, 10)
    ax.set_ylim(0, 100)
    start = time.perf_counter()
    ax.plot(x, y, linewidth=1, antialiased=True, color="navy")
    fig.canvas.draw()
    ms = (time.perf_counter() - start) * 1000
    plt.close(fig)
    return ms


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    x = 10.0 * np.arange(n) / n
    y = signal(n)
    times = [run(x, y) for _ in range(RUNS)]
    print(f"matplotlib {matplotlib.__version__}, {n:,} points, anti-aliased: "
          f"first {times[0]:.1f} ms, median {statistics.median(times):.1f} ms", flush=True)


if __name__ == "__main__":
    main()
