#!/usr/bin/env python3
"""Writes the picker's memory album: picture bombs among many small pictures, into one folder.
A bomb is a PNG of 8192 x 8192 that squeezes a quarter of a gigabyte of pixels into about
200 KB, or with KIND "progressive" a progressive JPEG of 8192 x 8192 cut off 20 KB into its
first scan, which libjpeg would decode into 384 MiB of coefficients at any shrinking.

    make_album.py FOLDER [BOMBS] [SMALL] [KIND] [NEAR]
    (defaults: 12 bombs, 5000 small pictures, png, no photo near the budget)

The files are dated a second apart and the bombs spread through the album from its oldest
picture on, so the album list's stack shows one and the grid meets them as it scrolls. NEAR
photos near the decoding budget come last, the newest, so they are the grid's first tiles:
whole progressive JPEGs of 2800 x 2800 at 4:2:0 (an even grey), whose coefficients alone take
23.5 MB of the 24 MiB a tile may cost, and whose full-screen picture a post sends is decoded at
five eighths (1750 x 1750, 12.25 MB more).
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


def segment(code, body):
    return b"\xff" + bytes([code]) + struct.pack(">H", len(body) + 2) + body


def progressive_jpeg(width, height, luma_sampling=1, whole=False):
    """A progressive JPEG (three components, luma sampled `luma_sampling` times each way: 1 for
    4:4:4, 2 for 4:2:0) with one DC scan whose one Huffman code, a single 0 bit, leaves every
    block unchanged. Cut off 20 KB into that scan unless `whole`: whole, it decodes (grey)."""
    quantisation = segment(0xDB, b"\x00" + b"\x01" * 64)
    luma = bytes([luma_sampling << 4 | luma_sampling])
    frame = segment(0xC2, struct.pack(">BHHB", 8, height, width, 3) +
                    b"\x01" + luma + b"\x00\x02\x11\x00\x03\x11\x00")
    table = segment(0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00")
    scan = segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00")
    head = b"\xff\xd8" + quantisation + frame + table + scan
    if not whole:
        return head + b"\x00" * (20 * 1024)
    unit = 8 * luma_sampling
    units = ((width + unit - 1) // unit) * ((height + unit - 1) // unit)
    blocks = units * (luma_sampling * luma_sampling + 2)
    return head + b"\x00" * ((blocks + 7) // 8) + b"\xff\xd9"


def main():
    folder = sys.argv[1]
    bombs = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    small = int(sys.argv[3]) if len(sys.argv) > 3 else 5000
    kind = sys.argv[4] if len(sys.argv) > 4 else "png"
    near = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    os.makedirs(folder, exist_ok=True)
    if kind == "progressive":
        bomb, extension = progressive_jpeg(8192, 8192), "jpg"
    else:
        bomb, extension = png(8192, 8192, b"\x00" + b"\x00" * (8192 * 3)), "png"
    total = bombs + small
    every = max(1, total // max(1, bombs))
    second = 1600000000
    made_bombs = 0
    for i in range(total):
        if made_bombs < bombs and i % every == 0:
            name, data = "bomb%02d.%s" % (made_bombs, extension), bomb
            made_bombs += 1
        else:
            rgb = bytes(((i * 37) % 256, (i * 11) % 256, 120))
            name, data = "photo%05d.png" % i, png(320, 240, b"\x00" + rgb * 320)
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data)
        os.utime(path, (second + i, second + i))
    near_photo = progressive_jpeg(2800, 2800, luma_sampling=2, whole=True)
    for i in range(near):
        path = os.path.join(folder, "near%d.jpg" % i)
        with open(path, "wb") as out:
            out.write(near_photo)
        os.utime(path, (second + total + i, second + total + i))


if __name__ == "__main__":
    main()
