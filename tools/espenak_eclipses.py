#!/usr/bin/env python3
"""Espenak's eclipse and transit catalogues (../shared/eclipses, HTML) as one plain table.

Usage: python3 tools/espenak_eclipses.py ../shared/eclipses > tests/data/espenak_eclipses.txt

Rows (fields separated by blanks, '-' where the catalogue gives nothing):
  S date TD type gamma magnitude latitude longitude sun_altitude path_width_km duration_s
  L date UT type gamma penumbral_magnitude umbral_magnitude
  M|V date contact_I contact_II greatest contact_III contact_IV least_separation_arcsec
Dates YYYY-MM-DD of greatest eclipse; times as the catalogues print them (solar TD to the
second, lunar and transit UT to the minute); latitude and longitude in degrees, north and
east positive; only the years 1701-2000.
"""
import html
import re
import sys
from pathlib import Path

MONTHS = {m: i + 1 for i, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split())}
DATE = r"(\d{4}) ([A-Z][a-z]{2}) (\d{2})"


def text_lines(path):
    text = html.unescape(re.sub(r"<[^>]*>", "", path.read_text(encoding="latin-1")))
    return text.splitlines()


def iso(y, m, d):
    return f"{int(y):04d}-{MONTHS[m]:02d}-{int(d):02d}"


def signed(value, positive):
    return f"{float(value[:-1]) * (1 if value[-1] == positive else -1):.1f}"


def solar(path):
    row = re.compile(r"^\s*\d+\s+" + DATE + r"\s+(\d\d:\d\d:\d\d)\s+-?\d+\s+-?\d+\s+\d+\s+([PATH])\S*\s+"
                     r"(-?\d+\.\d+)\s+(\d+\.\d+)\s+(\d+\.\d[NS])\s+(\d+\.\d[EW])\s+(\d+)\s+\d+\s*(\d+)?\s*(\d\dm\d\ds)?")
    for line in text_lines(path):
        m = row.match(line)
        if not m:
            continue
        y, mo, d, td, kind, gamma, mag, lat, lon, alt, width, dur = m.groups()
        seconds = str(int(dur[:2]) * 60 + int(dur[3:5])) if dur else "-"
        yield f"S {iso(y, mo, d)} {td} {kind} {gamma} {mag} {signed(lat, 'N')} {signed(lon, 'E')} {alt} {width or '-'} {seconds}"


def lunar(path):
    row = re.compile(r"^\s*" + DATE + r"\s+(\d\d:\d\d)\s+([NPT])\S*\s+\d+\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)")
    for line in text_lines(path):
        m = row.match(line)
        if m:
            y, mo, d, ut, kind, gamma, pen, umb = m.groups()
            yield f"L {iso(y, mo, d)} {ut} {kind} {gamma} {pen} {umb}"


def transit(path, letter):
    t = r"\s+(\d\d:\d\d|-)"
    row = re.compile(r"^\s*" + DATE + t * 5 + r"\s+(\d+\.\d)")
    for line in text_lines(path):
        m = row.match(line)
        if m and 1701 <= int(m.group(1)) <= 2000:
            y, mo, d = m.groups()[:3]
            yield f"{letter} {iso(y, mo, d)} " + " ".join(m.groups()[3:])


def main(folder):
    root = Path(folder)
    print("# Espenak's catalogues (NASA GSFC), 1701-2000: made by")
    print("#   python3 tools/espenak_eclipses.py ../shared/eclipses > tests/data/espenak_eclipses.txt")
    print("# S date TD type gamma magnitude latitude longitude sun_altitude path_width_km duration_s")
    print("# L date UT type gamma penumbral_magnitude umbral_magnitude")
    print("# M|V date contact_I contact_II greatest contact_III contact_IV least_separation_arcsec (UT)")
    for century in ("1701", "1801", "1901"):
        for line in solar(root / f"se{century}.html"):
            print(line)
    for century in ("1701", "1801", "1901"):
        for line in lunar(root / f"le{century}.html"):
            print(line)
    for name, letter in (("mercury", "M"), ("venus", "V")):
        for line in transit(root / f"{name}.html", letter):
            print(line)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "../shared/eclipses")
