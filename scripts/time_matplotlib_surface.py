#!/usr/bin/python3
"""Times matplotlib's 3-D surface (Axes3D.plot_surface) of the grid that bench/plot3d_bench.cpp
(zef-bench-plot3d) draws: 200 x 200 values of two Gaussian peaks over -5..5, colour-mapped, in
a 1000 x 700 pixel figure. Only for reference figures; nothing in the build or the tests runs
it.

Run with Debian's matplotlib (package python3-matplotlib):
    /usr/bin/python3 scripts/time_matplotlib_surface.py

The surface is built once at full resolution (rstride = cstride = 1, so that all 39,601 cells
are drawn, as in the benchmark; matplotlib's default would thin the grid to 50 x 50). Each
step then turns the view by one degree (view_init) and redraws on the Agg canvas; a second
loop also writes the PNG file. Each figure is the mean over the repeats, in milliseconds, and
the best of three such runs.
"""
import io
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

GRID = 200
REPEATS = 10


def two_peaks(x, y):
    return np.exp(-((x - 1.5) ** 2 + (y - 1) ** 2) / 2) - 0.8 * np.exp(
        -((x + 2) ** 2 + (y + 1.5) ** 2) / 3
    )


def build(edges):
    fig = plt.figure(figsize=(10, 7), dpi=100)
    ax = fig.add_subplot(projection="3d")
    x, y = np.meshgrid(np.linspace(-5, 5, GRID), np.linspace(-5, 5, GRID))
    style = {"edgecolor": "k", "linewidth": 0.2} if edges else {"linewidth": 0}
    ax.plot_surface(x, y, two_peaks(x, y), rstride=1, cstride=1, cmap="viridis",
                    antialiased=False, **style)
    ax.set_xlabel("X")
    ax.set_ylabel("Y")
    ax.set_zlabel("Z")
    fig.canvas.draw()
    return fig, ax


def mean_ms(fig, ax, save):
    azim = ax.azim
    start = time.perf_counter()
    for _ in range(REPEATS):
        azim += 1
        ax.view_init(elev=30, azim=azim)
        if save:
            fig.savefig(io.BytesIO(), format="png")
        else:
            fig.canvas.draw()
    return (time.perf_counter() - start) / REPEATS * 1000


def main():
    print(f"matplotlib {matplotlib.__version__}, {GRID} x {GRID} grid, 1000 x 700 pixels")
    for edges in (True, False):
        fig, ax = build(edges)
        draw = min(mean_ms(fig, ax, False) for _ in range(3))
        save = min(mean_ms(fig, ax, True) for _ in range(3))
        name = "with mesh lines" if edges else "without mesh lines"
        print(f"{name:20s} redraw after a rotation step {draw:8.1f} ms, "
              f"with the PNG file {save:8.1f} ms")
        plt.close(fig)


if __name__ == "__main__":
    main()
