#!/usr/bin/env python3
"""Accuracy report: runs tarvik (engine on) on the committed pages and prints,
per page and as a mean, the character error rate and the word accuracy
against the page's truth text, with the time the run took. Not a test.

Scoring: both texts lose their blank lines and have every run of white space
folded to one space; CER = Levenshtein distance / truth length; word accuracy
= share of the truth's words found in the output in order (longest common
subsequence of words).

    bench/accuracy_report.py [--tarvik build/tarvik] [PAGE ...] [-- TARVIK_WORDS ...]
"""
import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "tests", "data")


def default_pages():
    pages = []
    for folder in ("dev", "real"):
        d = os.path.join(DATA, folder)
        pages += sorted(os.path.join(d, f) for f in os.listdir(d) if ".p" in f and f.endswith(".gz"))
    return pages


def truth_of(page):
    base = os.path.basename(page)
    return os.path.join(os.path.dirname(page), base[:base.index(".p")] + ".txt")


def normalised(text):
    return "\n".join(" ".join(line.split()) for line in text.splitlines() if line.strip())


def levenshtein(a, b):
    """Edit distance by the bit-parallel method (one big integer per column)."""
    if not a:
        return len(b)
    m = len(a)
    mask = (1 << m) - 1
    high = 1 << (m - 1)
    peq = {}
    for i, ch in enumerate(a):
        peq[ch] = peq.get(ch, 0) | (1 << i)
    pv, mv, score = mask, 0, m
    for ch in b:
        eq = peq.get(ch, 0)
        xv = eq | mv
        xh = (((eq & pv) + pv) ^ pv) | eq
        ph = mv | (~(xh | pv) & mask)
        mh = pv & xh
        if ph & high:
            score += 1
        elif mh & high:
            score -= 1
        ph = ((ph << 1) | 1) & mask
        mh = (mh << 1) & mask
        pv = mh | (~(xv | ph) & mask)
        mv = ph & xv
    return score


def lcs_length(a, b):
    row = [0] * (len(b) + 1)
    for x in a:
        diagonal = 0
        for j, y in enumerate(b, 1):
            above = row[j]
            row[j] = diagonal + 1 if x == y else max(row[j], row[j - 1])
            diagonal = above
    return row[-1]


def main():
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    parser = argparse.ArgumentParser(description="CER and word accuracy of tarvik on the committed pages")
    parser.add_argument("--tarvik", default=os.path.join(ROOT, "build", "tarvik"))
    parser.add_argument("pages", nargs="*")
    args = parser.parse_args(argv)
    pages = args.pages or default_pages()

    print(f"{'page':<48} {'CER %':>7} {'words %':>8} {'time s':>7}")
    cers, accs, times = [], [], []
    for page in pages:
        truth = normalised(open(truth_of(page), encoding="utf-8").read())
        start = time.monotonic()
        run = subprocess.run([args.tarvik, "-f", "UTF8", *extra, page], capture_output=True)
        seconds = time.monotonic() - start
        out = normalised(run.stdout.decode("utf-8", "replace"))
        cer = 100.0 * levenshtein(truth, out) / max(1, len(truth))
        truth_words = truth.split()
        acc = 100.0 * lcs_length(truth_words, out.split()) / max(1, len(truth_words))
        cers.append(cer)
        accs.append(acc)
        times.append(seconds)
        note = "" if run.returncode == 0 else f"  (status {run.returncode})"
        print(f"{os.path.basename(page):<48} {cer:7.2f} {acc:8.2f} {seconds:7.2f}{note}")
    n = max(1, len(pages))
    print(f"{'mean':<48} {sum(cers) / n:7.2f} {sum(accs) / n:8.2f} {sum(times) / n:7.2f}")


if __name__ == "__main__":
    main()
