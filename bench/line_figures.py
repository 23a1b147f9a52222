#!/usr/bin/env python3
"""Lines and words per page with the engine off.

Runs tarvik with -m 272 (no engine, no dividing) on every page of the sets
and compares with the page's truth: the number of non-blank lines, and how
many lines have the truth's number of words (line by line, when the line
counts agree). The targets are every line kept and nine lines in ten with
the right word count. Not a test: it only reports.

    bench/line_figures.py [--tarvik build/tarvik] [SETDIR ...]

SETDIR defaults to tests/data/dev and tests/data/real.
"""

import argparse
import os
import subprocess
import sys

SUFFIXES = (".pgm.gz", ".pbm.gz", ".pgm", ".pbm")


def non_blank(text):
    return [line for line in text.splitlines() if line.strip()]


def figures(tarvik, page, truth):
    out = subprocess.run([tarvik, "-m", "272", page], capture_output=True).stdout
    got = non_blank(out.decode("latin-1"))
    want = non_blank(open(truth, encoding="utf-8").read())
    words = None
    if len(got) == len(want):
        words = sum(len(g.split()) == len(w.split()) for g, w in zip(got, want))
    return len(got), len(want), words


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tarvik", default=os.path.join(root, "build", "tarvik"))
    ap.add_argument("sets", nargs="*",
                    default=[os.path.join(root, "tests", "data", d) for d in ("dev", "real")])
    args = ap.parse_args()
    print(f"{'page':48} {'lines':>9} {'words ok':>10}  target")
    for d in args.sets:
        for name in sorted(os.listdir(d)):
            if not name.endswith(SUFFIXES):
                continue
            stem = name[: name.index(".p")]
            truth = os.path.join(d, stem + ".txt")
            if not os.path.exists(truth):
                continue
            got, want, words = figures(args.tarvik, os.path.join(d, name), truth)
            ok = got == want and words is not None and 10 * words >= 9 * want
            word_text = "-" if words is None else f"{words}/{want}"
            print(f"{name:48} {got:>4}/{want:<4} {word_text:>10}  {'met' if ok else 'short'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
