#!/usr/bin/env python3
"""Writes the picker's memory album: picture bombs (PNGs of 8192 x 8192 that squeeze a quarter
of a gigabyte of pixels into about 200 KB) among many small pictures, into one folder.

    make_album.py FOLDER [BOMBS] [SMALL]      (defaults: 12 bombs, 5000 small pictures)

The files are dated a second apart and the bombs spread through the album from its oldest
picture on, so the album list's stack shows one and the grid meets them as it scrolls.
"""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, row):
    """A PNG of `height` copies of one RGB row (filter byte included), compressed as it goes."""
    packer = zlib.compressobj(9)
    parts = [packer.compress(row) for _ in range(height)]
    parts.append(packer.flush())
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", b"".join(parts)) +
            chunk(b"IEND", b""))


def main():
    folder = sys.argv[1]
    bombs = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    small = int(sys.argv[3]) if len(sys.argv) > 3 else 5000
    os.makedirs(folder, exist_ok=True)
    bomb = png(8192, 8192, b"\x00" + b"\x00" * (8192 * 3))
    total = bombs + small
    every = max(1, total // max(1, bombs))
    second = 1600000000
    made_bombs = 0
    for i in range(total):
        if made_bombs < bombs and i % every == 0:
            name, data = "bomb%02d.png" % made_bombs, bomb
            made_bombs += 1
        else:
            rgb = bytes(((i * 37) % 256, (i * 11) % 256, 120))
            name, data = "photo%05d.png" % i, png(320, 240, b"\x00" + rgb * 320)
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data)
        os.utime(path, (second + i, second + i))


if __name__ == "__main__":
    main()
