#!/usr/bin/env python3
"""Reads a binary STL file on its own (struct only) and checks what the TIN export promises.

usage: check_stl.py [--plan] FILE

Checks: the size is 84 + 50 n for the facet count n at byte 80; the header begins with
"TIN exported by tin::io::StlTinExporter"; every number is finite; every normal has z >= 0.
Prints "facets <n>" and exits 0 when all hold; otherwise prints the first fault and exits 1.

With --plan it also prints "clockwise <n>" and "flat <n>": the facets whose corners, as
written and in the file's order, run clockwise seen from above, and those with no area seen
from above, in exact arithmetic on the floats (fractions).
"""
from fractions import Fraction
import math
import os
import struct
import sys

TITLE = b"TIN exported by tin::io::StlTinExporter"


def plan_orientation(corners):
    """The sign of twice the plan area of three (x, y, z) corners, exactly."""
    (ax, ay), (bx, by), (cx, cy) = [(Fraction(x), Fraction(y)) for x, y, _ in corners]
    area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
    return (area > 0) - (area < 0)


def check(path, plan=False):
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        data = f.read()
    if size < 84:
        return "file too short: %d bytes" % size
    if not data[:80].startswith(TITLE):
        return "header is %r" % data[:80].rstrip(b"\0")
    (count,) = struct.unpack_from("<I", data, 80)
    if size != 84 + 50 * count:
        return "size %d is not 84 + 50 * %d" % (size, count)
    clockwise = flat = 0
    for i in range(count):
        values = struct.unpack_from("<12fH", data, 84 + 50 * i)
        numbers = values[:12]
        if not all(math.isfinite(v) for v in numbers):
            return "facet %d holds a number that is not finite: %r" % (i, numbers)
        if numbers[2] < 0.0:
            return "facet %d has a downward normal: %r" % (i, numbers[:3])
        if plan:
            sign = plan_orientation([numbers[3:6], numbers[6:9], numbers[9:12]])
            clockwise += sign < 0
            flat += sign == 0
    print("facets %d" % count)
    if plan:
        print("clockwise %d" % clockwise)
        print("flat %d" % flat)
    return None


if __name__ == "__main__":
    arguments = sys.argv[1:]
    plan = arguments[:1] == ["--plan"]
    if plan:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit("usage: check_stl.py [--plan] FILE")
    fault = check(arguments[0], plan)
    if fault:
        print(fault)
        sys.exit(1)
