#!/usr/bin/env python3
"""Draws Tavilo's icon (a pointer over a trail of click dots) as data/tavilo.png."""
import struct
import sys
import zlib

SIZE = 64


def inside_arrow(x, y):
    # A pointer arrow with its tip at (18, 10).
    px, py = x - 18, y - 10
    if py < 0 or py > 34:
        return False
    if px < 0:
        return False
    if py <= 26:
        return px <= py * 0.62
    # the tail
    return 6 <= px <= 13 and py <= 34 and px >= (py - 26) * 0.6 + 6


def pixel(x, y):
    cx, cy = x - 31.5, y - 31.5
    r = 28
    # rounded square background
    dx, dy = max(abs(cx) - (r - 10), 0), max(abs(cy) - (r - 10), 0)
    if dx * dx + dy * dy > 100:
        return (0, 0, 0, 0)
    for (dot_x, dot_y, radius) in ((46, 46, 6), (36, 52, 3.5), (26, 55, 2.5)):
        if (x - dot_x) ** 2 + (y - dot_y) ** 2 <= radius * radius:
            return (235, 84, 64, 255)
    if inside_arrow(x, y):
        return (255, 255, 255, 255)
    if inside_arrow(x - 1, y - 1) or inside_arrow(x + 1, y + 1):
        return (20, 30, 60, 255)
    return (42, 98, 196, 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
out = sys.argv[1] if len(sys.argv) > 1 else "data/tavilo.png"
with open(out, "wb") as f:
    f.write(png(SIZE, SIZE, rows))
