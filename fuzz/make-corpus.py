#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into fuzz/corpus/.

Each corpus file is the two option bytes that the target reads (byte 0: level
and "-v" and the last dump flag; byte 1: the other dump flags) followed by
the program text. The texts come from examples/sum.s at every level, from the
hand-written files in fuzz/seeds/ at every level, and from the golden cases'
inputs with the options of their own argument lists.
"""
import glob
import os

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
dumps = ["--ddump-preparsed", "--ddump-parsed", "--ddump-simplified", "--ddump-ident-bbs", "--ddump-use-bbs",
         "--ddump-annotated", "--ddump-ccs", "--ddump-synth", "--ddump-peephole"]


def header(args):
    levels = [int(a[len("--level"):]) for a in args if a in ("--level0", "--level1", "--level2")]
    b0 = min(levels) if levels else 0
    if "-v" in args:
        b0 |= 4
    if dumps[8] in args:
        b0 |= 8
    b1 = 0
    for i, d in enumerate(dumps[:8]):
        if d in args:
            b1 |= 1 << i
    return bytes([b0, b1])


def main():
    out = os.path.join(here, "corpus")
    os.makedirs(out, exist_ok=True)
    texts = [("sum", os.path.join(root, "examples", "sum.s"))]
    texts += [(os.path.splitext(os.path.basename(p))[0], p) for p in sorted(glob.glob(os.path.join(here, "seeds", "*.s")))]
    for name, path in texts:
        with open(path, "rb") as f:
            text = f.read()
        for level in range(3):
            with open(os.path.join(out, "%s-level%d" % (name, level)), "wb") as f:
                f.write(header(["--level%d" % level]) + text)
    for case in sorted(glob.glob(os.path.join(root, "tests", "golden", "cases", "*"))):
        try:
            with open(os.path.join(case, "args")) as f:
                args = f.read().split()
            with open(os.path.join(case, "input"), "rb") as f:
                text = f.read()
        except FileNotFoundError:
            continue
        with open(os.path.join(out, "golden-" + os.path.basename(case)), "wb") as f:
            f.write(header(args) + text)


if __name__ == "__main__":
    main()
