#!/usr/bin/env python3
"""Draws Tavilo's icon (a pointer over a trail of click dots) as data/tavilo.png
and data/tavilo.ico (64 and 32 pixels, PNG-compressed), and the hicolor theme's
sizes as data/icons/hicolor/NxN/apps/org.tavilo.Tavilo.png."""
import os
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


def half(rows):
    return [[tuple(sum(rows[2 * y + j][2 * x + i][c] for i in (0, 1) for j in (0, 1)) // 4
                   for c in range(4)) for x in range(len(rows) // 2)] for y in range(len(rows) // 2)]


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                               offset + len(data))
        data += image
    return header + entries + data


folder = sys.argv[1] if len(sys.argv) > 1 else "data"
rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
small = half(rows)
with open(folder + "/tavilo.png", "wb") as f:
    f.write(png(SIZE, SIZE, rows))
with open(folder + "/tavilo.ico", "wb") as f:
    f.write(ico([(SIZE, png(SIZE, SIZE, rows)), (SIZE // 2, png(SIZE // 2, SIZE // 2, small))]))


def render(size, samples=4):
    """The icon at any size: each pixel averages samples x samples points of
    the 64-pixel drawing."""
    scale = SIZE / size
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0, 0]
            for j in range(samples):
                for i in range(samples):
                    p = pixel((x + (i + 0.5) / samples) * scale - 0.5,
                              (y + (j + 0.5) / samples) * scale - 0.5)
                    for c in range(4):
                        total[c] += p[c]
            row.append(tuple(t // (samples * samples) for t in total))
        out.append(row)
    return out


for size in (16, 24, 32, 48, 64, 128, 256):
    theme_folder = "%s/icons/hicolor/%dx%d/apps" % (folder, size, size)
    os.makedirs(theme_folder, exist_ok=True)
    with open(theme_folder + "/org.tavilo.Tavilo.png", "wb") as f:
        f.write(png(size, size, rows if size == SIZE else render(size)))
