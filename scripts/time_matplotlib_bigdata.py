#!/usr/bin/python3
"""Times matplotlib (Agg, default path simplification) on the signals of bench/bigdata_bench.cpp
(zef-bench-bigdata): a noisy chirp sampled at 1 MHz, x = i / 10^6, in a 1000 x 700 pixel
figure drawn with a one-pixel aliased line. Only for reference figures; nothing in the build
or the tests runs it.

Run with Debian's matplotlib (package python3-matplotlib):
    /usr/bin/python3 scripts/time_matplotlib_bigdata.py [sizes...]
sizes default to 1000000 10000000; 100000000 needs about 6 GB and minutes.

For each size: the bytes a point that the process holds after plotting and drawing once,
beyond the two arrays (resident size before and after); the time of ax.plot (fill); the mean
redraw (fig.canvas.draw) of the full view after a change of the y range and of a 1% x window
at alternating places. Then a live frame: the newest 10^7 points in two arrays, each frame
shifting them by 16,667 places, writing the new points at the end, set_data, moving the x
range to follow and drawing. Times in milliseconds, each the mean over the repeats.
"""
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

RATE = 1e6
FRAME = 16667
RING = 10_000_000
REPEATS = 5


def signal(first, n, total):
    t = (first + np.arange(n, dtype=np.float64)) / RATE
    seconds = total / RATE
    rng = np.random.default_rng(first)
    noise = (rng.random(n) - 0.5) * 0.4
    return t, np.sin(2 * np.pi * (t + 199.0 / 2 * t * t / seconds)) + noise


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096


def figure():
    fig = plt.figure(figsize=(10, 7), dpi=100)
    ax = fig.add_subplot()
    return fig, ax


def mean_ms(fig, change):
    start = time.perf_counter()
    for step in range(REPEATS):
        change(step)
        fig.canvas.draw()
    return (time.perf_counter() - start) / REPEATS * 1000


def one_size(n):
    x, y = signal(0, n, n)
    fig, ax = figure()
    before = resident_bytes()
    start = time.perf_counter()
    (line,) = ax.plot(x, y, linewidth=1, antialiased=False, color="navy")
    fill_ms = (time.perf_counter() - start) * 1000
    start = time.perf_counter()
    fig.canvas.draw()
    first_ms = (time.perf_counter() - start) * 1000
    per_point = (resident_bytes() - before) / n
    span = n / RATE
    full_ms = mean_ms(fig, lambda s: (ax.set_xlim(0, span), ax.set_ylim(-1.5 - 0.01 * (s % 2), 1.5)))
    window_ms = mean_ms(
        fig, lambda s: ax.set_xlim(span * (0.3 + 0.01 * (s % 2)), span * (0.31 + 0.01 * (s % 2)))
    )
    print(f"{n:>11,} points: {per_point:6.1f} bytes/point, fill {fill_ms:9.1f} ms, "
          f"first draw {first_ms:9.1f} ms, full view {full_ms:9.1f} ms, "
          f"1% window {window_ms:9.1f} ms", flush=True)
    plt.close(fig)


def live_frame():
    x, y = signal(0, RING, 100 * RING)
    fig, ax = figure()
    (line,) = ax.plot(x, y, linewidth=1, antialiased=False, color="navy")
    ax.set_ylim(-1.5, 1.5)
    fig.canvas.draw()
    nxt = RING

    def frame(_):
        nonlocal nxt
        nx, ny = signal(nxt, FRAME, 100 * RING)
        nxt += FRAME
        x[:-FRAME] = x[FRAME:]
        y[:-FRAME] = y[FRAME:]
        x[-FRAME:] = nx
        y[-FRAME:] = ny
        line.set_data(x, y)
        ax.set_xlim(x[-1] - RING / RATE, x[-1])

    print(f"live frame (16,667 points into 10^7): {mean_ms(fig, frame):9.1f} ms", flush=True)
    plt.close(fig)


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [1_000_000, 10_000_000]
    print(f"matplotlib {matplotlib.__version__}, numpy {np.__version__}, Agg, "
          f"path.simplify={matplotlib.rcParams['path.simplify']}")
    for n in sizes:
        one_size(n)
    live_frame()


if __name__ == "__main__":
    main()
