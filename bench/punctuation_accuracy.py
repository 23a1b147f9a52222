#!/usr/bin/env python3
"""How many of the truth's . , : ; - l come out as themselves.

Runs tarvik (UTF-8 output) on every page of a set, aligns each output line
with its truth line by edit distance (the whole page when the line counts
differ), and counts, for each of the six characters, the truth characters
aligned to the same character in the output. Blank lines and runs of
blanks are ignored, as by the scorer of the page sets.

    bench/punctuation_accuracy.py [--tarvik build/tarvik] [SETDIR ...]

SETDIR defaults to tests/data/dev. Prints a table per page and in total,
and what the missed characters came out as. Not a test: it only reports.
"""

import argparse
import collections
import difflib
import os
import subprocess
import sys

CHARS = ".,:;-l"
IMAGE_SUFFIXES = (".pgm.gz", ".pbm.gz", ".pgm", ".pbm", ".ppm", ".ppm.gz")


def normalised_lines(text):
    lines = []
    for line in text.splitlines():
        words = line.split()
        if words:
            lines.append(" ".join(words))
    return lines


def align(truth, got):
    """Pairs (truth char or None, output char or None) of an optimal
    edit-distance alignment."""
    n, m = len(truth), len(got)
    cost = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        cost[i][0] = i
    for j in range(m + 1):
        cost[0][j] = j
    for i in range(1, n + 1):
        row, above = cost[i], cost[i - 1]
        t = truth[i - 1]
        for j in range(1, m + 1):
            row[j] = min(above[j - 1] + (t != got[j - 1]), above[j] + 1, row[j - 1] + 1)
    pairs = []
    i, j = n, m
    while i > 0 or j > 0:
        if i > 0 and j > 0 and cost[i][j] == cost[i - 1][j - 1] + (truth[i - 1] != got[j - 1]):
            pairs.append((truth[i - 1], got[j - 1]))
            i, j = i - 1, j - 1
        elif i > 0 and cost[i][j] == cost[i - 1][j] + 1:
            pairs.append((truth[i - 1], None))
            i -= 1
        else:
            pairs.append((None, got[j - 1]))
            j -= 1
    pairs.reverse()
    return pairs


def page_pairs(truth_lines, got_lines):
    if len(truth_lines) == len(got_lines):
        for t, g in zip(truth_lines, got_lines):
            yield from align(t, g)
        return
    truth, got = "\n".join(truth_lines), "\n".join(got_lines)
    matcher = difflib.SequenceMatcher(None, truth, got, autojunk=False)
    for op, i1, i2, j1, j2 in matcher.get_opcodes():
        if op == "equal":
            yield from zip(truth[i1:i2], got[j1:j2])
        elif op == "replace":
            yield from align(truth[i1:i2], got[j1:j2])
        elif op == "delete":
            yield from ((c, None) for c in truth[i1:i2])


def pages(setdir):
    for name in sorted(os.listdir(setdir)):
        if name.endswith(IMAGE_SUFFIXES):
            stem = name
            for suffix in IMAGE_SUFFIXES:
                if stem.endswith(suffix):
                    stem = stem[: -len(suffix)]
                    break
            truth = os.path.join(setdir, stem + ".txt")
            if os.path.exists(truth):
                yield os.path.join(setdir, name), truth, stem


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tarvik", default=os.path.join(root, "build", "tarvik"))
    parser.add_argument("sets", nargs="*", default=[os.path.join(root, "tests", "data", "dev")])
    args = parser.parse_args()

    total = collections.Counter()
    right = collections.Counter()
    became = {c: collections.Counter() for c in CHARS}
    print("%-40s %s  all" % ("page", "  ".join("%7s" % ("'%s'" % c) for c in CHARS)))
    for setdir in args.sets:
        for image, truth_file, stem in pages(setdir):
            run = subprocess.run([args.tarvik, "-f", "UTF8", image], capture_output=True)
            got = normalised_lines(run.stdout.decode("utf-8", "replace"))
            with open(truth_file, encoding="utf-8") as f:
                truth = normalised_lines(f.read())
            page_total, page_right = collections.Counter(), collections.Counter()
            for t, g in page_pairs(truth, got):
                if t is None or t not in CHARS:
                    continue
                page_total[t] += 1
                if g == t:
                    page_right[t] += 1
                else:
                    became[t]["(lost)" if g is None else g] += 1
            total.update(page_total)
            right.update(page_right)
            cells = ["%3d/%3d" % (page_right[c], page_total[c]) for c in CHARS]
            n, r = sum(page_total.values()), sum(page_right.values())
            status = "" if run.returncode == 0 else "  (exit %d)" % run.returncode
            print("%-40s %s  %3.0f%%%s" % (stem[:40], "  ".join(cells), 100.0 * r / max(n, 1), status))

    n, r = sum(total.values()), sum(right.values())
    print()
    print("%-40s %s  %3.0f%%" % ("total", "  ".join("%3d/%3d" % (right[c], total[c]) for c in CHARS),
                                 100.0 * r / max(n, 1)))
    print("per character: " + ", ".join("'%s' %.0f%%" % (c, 100.0 * right[c] / max(total[c], 1)) for c in CHARS))
    print("overall: %d of %d (%.1f%%) come out as themselves" % (r, n, 100.0 * r / max(n, 1)))
    print()
    print("missed ones came out as:")
    for c in CHARS:
        common = ", ".join("%r %d" % (k, v) for k, v in became[c].most_common(6))
        print("  '%s': %s" % (c, common or "-"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
