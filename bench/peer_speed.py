#!/usr/bin/env python3
"""Times tarvik beside the peer program ocrad on whole pages.

    bench/peer_speed.py [-b BUILD_DIR] [-r RUNS] [--dpi 300] [PAGE...]

Without pages it takes every page of tests/data/dev. Each page is first
decompressed to a temporary PNM file, and both programs read that same file,
so neither pays for a converter. The runs alternate (tarvik, ocrad, tarvik,
...) so that a change of machine load falls on both alike; the best run of
each counts. Printed per page: the two times, their ratio tarvik/ocrad, and
tarvik's peak resident memory against the page's pixel bytes (one byte per
pixel, what tarvik holds the page in); then the median ratio.

tools/setup --bench installs ocrad and GNU time; without ocrad only
tarvik's figures are printed. Not a test: run it by hand on a release build.
"""
import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"  # GNU time, for the peak memory of a run
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def pnm_size(data):
    """Width and height from a PNM header (P1..P6), comments skipped."""
    fields, i = [], 2
    while len(fields) < 2:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(int(data[i:j]))
        i = j
    return fields[0], fields[1]


def run(argv, report):
    """Wall seconds and peak resident KiB of one run; output thrown away.

    The peak comes from GNU time, a small process: a child forked from this
    interpreter would count the interpreter's own memory in its peak."""
    start = time.monotonic()
    done = subprocess.run([TIME, "-f", "%M", "-o", report] + argv,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"peer_speed: {' '.join(argv)} failed")
    with open(report) as f:
        return wall, int(f.read().split()[-1])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("-b", "--build", default=os.path.join(ROOT, "build"), help="build folder holding tarvik")
    ap.add_argument("-r", "--runs", type=int, default=5, help="runs of each program per page")
    ap.add_argument("--dpi", help="only the dev pages of this resolution, e.g. 300")
    ap.add_argument("pages", nargs="*")
    args = ap.parse_args()

    tarvik = os.path.join(args.build, "tarvik")
    if not os.access(tarvik, os.X_OK):
        sys.exit(f"peer_speed: no program {tarvik}; build first")
    if not os.access(TIME, os.X_OK):
        sys.exit("peer_speed: needs GNU time (tools/setup --bench)")
    ocrad = shutil.which("ocrad")
    pages = args.pages
    if not pages:
        dev = os.path.join(ROOT, "tests", "data", "dev")
        pages = sorted(os.path.join(dev, n) for n in os.listdir(dev) if n.endswith(".gz"))
        if args.dpi:
            pages = [p for p in pages if f"-{args.dpi}dpi-" in os.path.basename(p)]

    print(f"{'page':<44} {'tarvik s':>8} {'ocrad s':>8} {'ratio':>6} {'peak MB':>8} {'pixel MB':>8} {'mem x':>6}")
    ratios, mems = [], []
    with tempfile.TemporaryDirectory() as tmp:
        for page in pages:
            name = os.path.basename(page)
            data = gzip.open(page).read() if page.endswith(".gz") else open(page, "rb").read()
            width, height = pnm_size(data)
            pixel_bytes = width * height
            report = os.path.join(tmp, "time.txt")
            plain = os.path.join(tmp, name[:-3] if name.endswith(".gz") else name)
            with open(plain, "wb") as f:
                f.write(data)
            t_best, o_best, peak = float("inf"), float("inf"), 0
            for _ in range(args.runs):
                wall, kb = run([tarvik, plain], report)
                t_best, peak = min(t_best, wall), max(peak, kb)
                if ocrad:
                    o_best = min(o_best, run([ocrad, plain], report)[0])
            mem = peak * 1024 / pixel_bytes
            mems.append(mem)
            ratio = ""
            if ocrad:
                ratios.append(t_best / o_best)
                ratio = f"{t_best / o_best:6.2f}"
            print(f"{name[:44]:<44} {t_best:8.3f} {o_best if ocrad else float('nan'):8.3f} {ratio:>6} "
                  f"{peak / 1024:8.1f} {pixel_bytes / 2**20:8.1f} {mem:6.2f}", flush=True)
            os.remove(plain)
    if ratios:
        print(f"median ratio tarvik/ocrad {statistics.median(ratios):.2f}, worst {max(ratios):.2f}; "
              f"peak memory at most {max(mems):.2f}x the page's pixel bytes; best of {args.runs} runs")
    else:
        print(f"ocrad not installed (tools/setup --bench); peak memory at most {max(mems):.2f}x the pixel bytes")


if __name__ == "__main__":
    main()
