#!/usr/bin/env python3
"""Writes a DXF drawing of about SIZE megabytes (R2000 form) for the size
limits in docs/reliability.md: per cell of a 1000-column grid a LINE, an ARC
and a closed LWPOLYLINE square, on seven layers.

    scripts/make-large-dxf.py SIZE_MB OUT.dxf
"""
import sys


def pairs(*kv):
    return "".join("%3d\n%s\n" % (c, v) for c, v in kv)


def main():
    target = int(sys.argv[1]) << 20
    out = open(sys.argv[2], "w", newline="\n")
    head = pairs((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (9, "$INSUNITS"), (70, 4),
                 (0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES"))
    out.write(head)
    written = len(head)
    i = 0
    entities = 0
    while written < target:
        chunk = []
        for _ in range(1000):
            x, y = (i % 1000) * 12.345678, (i // 1000) * 7.654321
            layer = "LAYER%d" % (i % 7)
            chunk.append(pairs((0, "LINE"), (8, layer), (10, "%.6f" % x), (20, "%.6f" % y), (11, "%.6f" % (x + 10.5)),
                               (21, "%.6f" % (y + 3.25))))
            chunk.append(pairs((0, "ARC"), (8, layer), (10, "%.6f" % (x + 2)), (20, "%.6f" % (y + 2)), (40, "1.5"),
                               (50, "0"), (51, "90")))
            chunk.append(pairs((0, "LWPOLYLINE"), (8, layer), (90, 4), (70, 1), (10, "%.6f" % x), (20, "%.6f" % y),
                               (10, "%.6f" % (x + 5)), (20, "%.6f" % y), (10, "%.6f" % (x + 5)), (20, "%.6f" % (y + 5)),
                               (10, "%.6f" % x), (20, "%.6f" % (y + 5))))
            i += 1
            entities += 3
        text = "".join(chunk)
        out.write(text)
        written += len(text)
    tail = pairs((0, "ENDSEC"), (0, "EOF"))
    out.write(tail)
    print("%s: %d bytes, %d entities" % (sys.argv[2], written + len(tail), entities))


main()
