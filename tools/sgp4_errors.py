#!/usr/bin/python3
"""Where each case of the SGP4 verification set stops, and with which error, by Debian's
python3-sgp4 (an independent implementation of the same paper, improved mode, WGS-72).

    /usr/bin/python3 tools/sgp4_errors.py ../shared/satellites/SGP4-VER.TLE > tests/data/sgp4_errors.txt

Stepping as the verification output does: minute 0, then the start, start + step, ...
clipped at the stop. Prints "norad minutes code" for each case that ends with an error.
"""
import sys
from sgp4.api import Satrec, WGS72


def checksum(line):
    return str(sum(int(c) if c.isdigit() else c == '-' for c in line[:68]) % 10)


lines = [l.rstrip('\n') for l in open(sys.argv[1]) if not l.startswith('#')]
print(f"# {sys.argv[0]} {sys.argv[1]} (python3-sgp4): norad, minutes from epoch, error code")
for i in range(0, len(lines) - 1):
    if not (lines[i].startswith('1 ') and lines[i + 1].startswith('2 ')):
        continue
    l1, rest = lines[i][:69], lines[i + 1]
    l2 = rest[:69]
    start, stop, step = (float(x) for x in rest[69:].split())
    l1 = l1[:68] + checksum(l1)
    l2 = l2[:68] + checksum(l2)
    sat = Satrec.twoline2rv(l1, l2, WGS72)
    times = [0.0]
    t = start - step if abs(start) > 1e-8 else start
    while t < stop:
        t = min(t + step, stop)
        times.append(t)
    if sat.error:
        print(f"{sat.satnum} 0 {sat.error}")
        continue
    for t in times:
        e, r, v = sat.sgp4_tsince(t)
        if e:
            print(f"{sat.satnum} {t:.8f} {e}")
            break
