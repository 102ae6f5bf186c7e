#!/usr/bin/env python3
"""Writes the comparison benchmark's corpora, the same bytes on every machine.

mixed.txt  words with colour and style changes and CJK text, as a chatty
           build or a coloured log writes them
plain.txt  ASCII words only

usage: make_corpora.py DIR MEGABYTES
"""
import os
import random
import sys

SEED = 19


def words(rng, n):
    return " ".join("".join(chr(97 + rng.randrange(26)) for _ in range(1 + rng.randrange(10))) for _ in range(n))


def cjk(rng, n):
    return "".join(chr(0x4E00 + rng.randrange(0x5000)) for _ in range(n))


def mixed_line(rng):
    parts = []
    for _ in range(1 + rng.randrange(6)):
        k = rng.randrange(10)
        if k < 5:
            parts.append(words(rng, 1 + rng.randrange(6)))
        elif k < 8:
            sgr = rng.choice(["1", "4", "7", "31", "32", "33", "34", "35", "36", "1;31", "38;5;%d" % rng.randrange(256),
                              "38;2;%d;%d;%d" % (rng.randrange(256), rng.randrange(256), rng.randrange(256))])
            parts.append("\x1b[%sm%s\x1b[0m" % (sgr, words(rng, 1 + rng.randrange(4))))
        else:
            parts.append(cjk(rng, 2 + rng.randrange(12)))
    return " ".join(parts) + "\n"


def plain_line(rng):
    return words(rng, 3 + rng.randrange(15)) + "\n"


def write(path, size, line):
    rng = random.Random(SEED)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        written = 0
        chunk = []
        while written < size:
            s = line(rng)
            chunk.append(s)
            written += len(s.encode("utf-8"))
            if len(chunk) >= 4096:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out, mb = sys.argv[1], float(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    size = int(mb * 1024 * 1024)
    for name, line in (("mixed.txt", mixed_line), ("plain.txt", plain_line)):
        path = os.path.join(out, name)
        stamp = path + ".size"
        if os.path.exists(path) and os.path.exists(stamp) and open(stamp).read() == str(size):
            continue
        write(path, size, line)
        with open(stamp, "w") as f:
            f.write(str(size))


if __name__ == "__main__":
    main()
