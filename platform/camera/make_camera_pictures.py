#!/usr/bin/env python3
"""Draws the camera style pictures into OUTDIR.

    make_camera_pictures.py OUTDIR

pic.png is the neutral picture of the style button; pic_01.png to pic_11.png are the eleven
styles a camera's mark can take: the same camera body, each in its own colour, 48 x 48 pixels
with a transparent background. Written pixel by pixel as PNG, no image library needed.
"""

import os
import struct
import sys
import zlib

SIZE = 48
COLOURS = [
    (120, 120, 120),  # pic.png
    (33, 150, 243), (76, 175, 80), (244, 67, 54), (255, 152, 0), (156, 39, 176), (0, 150, 136),
    (121, 85, 72), (63, 81, 181), (233, 30, 99), (205, 220, 57), (96, 125, 139),
]


def inside_body(x, y):
    return 8 <= x <= 33 and 16 <= y <= 33


def inside_lens(x, y):
    return (x - 20.5) ** 2 + (y - 24.5) ** 2 <= 36


def inside_viewfinder(x, y):
    # a trapezoid to the right of the body
    if not 34 <= x <= 43:
        return False
    half = 3 + (x - 34) * 0.6
    return abs(y - 24.5) <= half


def inside_stand(x, y):
    return 18 <= x <= 23 and 34 <= y <= 41 or 12 <= x <= 29 and 40 <= y <= 42


def pixel(x, y, colour):
    if inside_lens(x, y):
        return (255, 255, 255, 255) if (x - 20.5) ** 2 + (y - 24.5) ** 2 > 9 else (30, 30, 30, 255)
    if inside_body(x, y) or inside_viewfinder(x, y):
        return colour + (255,)
    if inside_stand(x, y):
        return (70, 70, 70, 255)
    return (0, 0, 0, 0)


def png(colour):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            row.extend(pixel(x, y, colour))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = ["pic.png"] + ["pic_%02d.png" % n for n in range(1, 12)]
    for name, colour in zip(names, COLOURS):
        data = png(colour)
        path = os.path.join(out, name)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old != data:
            with open(path, "wb") as f:
                f.write(data)
        else:
            os.utime(path, None)


if __name__ == "__main__":
    main()
