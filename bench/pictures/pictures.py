"""The pictures bench/pictures/peak.py serves: ordinary photos as phones, cameras and web pages
make them, and picture bombs (small files that cost gigabytes or minutes to decode).

Photos are encoded by libturbojpeg (the library the app decodes with, so it is always there)
and zlib; bombs are written by hand. Each maker answers the file's bytes.
"""
import ctypes
import ctypes.util
import random
import struct
import zlib


# Photos --------------------------------------------------------------------------------------

# The colour of the bands every photo carries where it shows: over the top half of the picture,
# and over the top half of its centre square, which a list's square thumbnail crops (the same
# band but for a picture taller than wide). The walks look for it on screen, so a photo that
# does not show, or shows on its side, fails its walk.
BAND = (224, 32, 192)

def _photo_rgb(width, height, channels=3, seed=1, grain_every=1):
    """Pixels that compress as a photo does: smooth gradients with a little grain, each row cut
    from one of a few grainy strips at a shift of its own, so neither JPEG nor deflate finds it
    trivial."""
    rng = random.Random(seed)
    period = width + 1024
    strips = []
    for _ in range(8):
        strip = bytearray(period * channels)
        for i in range(period):
            for c in range(channels):
                grain = rng.randrange(24) if i % grain_every == 0 else 0
                strip[i * channels + c] = (i * (c + 1) // 7 + 60 * c + grain) % 256
        strips.append(bytes(strip))
    rows = []
    for y in range(height):
        start = (y // 3 + rng.randrange(6)) % 1024 * channels
        rows.append(strips[rng.randrange(8)][start:start + width * channels])
    return b"".join(rows)


_TJPF_RGB = 0
_TJPF_CMYK = 11
_TJSAMP = {"444": 0, "422": 1, "420": 2}
_TJFLAG_PROGRESSIVE = 16384


def _turbojpeg():
    library = ctypes.util.find_library("turbojpeg") or "libturbojpeg.so.0"
    tj = ctypes.CDLL(library)
    tj.tjInitCompress.restype = ctypes.c_void_p
    tj.tjCompress2.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_int,
                               ctypes.c_int, ctypes.c_int,
                               ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte)),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int, ctypes.c_int,
                               ctypes.c_int]
    tj.tjFree.argtypes = [ctypes.POINTER(ctypes.c_ubyte)]
    tj.tjDestroy.argtypes = [ctypes.c_void_p]
    return tj


def _band_lines(length, across):
    """The lines (rows of the picture as it shows) the bands cover: `length` lines, `across`
    pixels each."""
    lines = set(range(length // 2))
    if length > across:
        top = (length - across) // 2
        lines.update(range(top, top + across // 2))
    return lines


def _with_band(pixels, width, height, channels, band_side):
    """The pixels with the bands across their top, or down their left side where an Exif
    orientation of 6 turns the stored left side to the top. CMYK takes the band's colour as
    Adobe's inverted inks with no black, which read back as the colour."""
    colour = bytes(BAND) + (b"\xff" if channels == 4 else b"")
    out = bytearray(pixels)
    stride = width * channels
    if band_side == "top":
        row = colour * width
        for y in _band_lines(height, width):
            out[y * stride:(y + 1) * stride] = row
    else:
        for x in _band_lines(width, height):
            for y in range(height):
                out[y * stride + x * channels:y * stride + (x + 1) * channels] = colour
    return bytes(out)


def jpeg(width, height, progressive=False, sampling="420", cmyk=False, quality=88,
         band_side="top"):
    tj = _turbojpeg()
    channels = 4 if cmyk else 3
    pixels = _with_band(_photo_rgb(width, height, channels), width, height, channels, band_side)
    handle = tj.tjInitCompress()
    out = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_ulong(0)
    subsampling = _TJSAMP[sampling]
    flags = _TJFLAG_PROGRESSIVE if progressive else 0
    status = tj.tjCompress2(handle, pixels, width, 0, height, _TJPF_CMYK if cmyk else _TJPF_RGB,
                            ctypes.byref(out), ctypes.byref(size), subsampling, quality, flags)
    if status != 0:
        raise RuntimeError("turbojpeg could not encode the photo")
    data = ctypes.string_at(out, size.value)
    tj.tjFree(out)
    tj.tjDestroy(handle)
    return data


def with_exif_orientation(data, orientation):
    """The JPEG with an Exif segment naming its orientation (6: turned a quarter clockwise, a
    phone held upright)."""
    entry = struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0)
    tiff = b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1) + entry + bytes(4)
    body = b"Exif\x00\x00" + tiff
    return data[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + data[2:]


def padded(data, size):
    """The picture with zeros after its end, `size` bytes in all: a decoder stops at its end."""
    return data + bytes(max(0, size - len(data)))


def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def _png(width, height, depth, colour, rows, interlace=0, extra=b"", level=6):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    packer = zlib.compressobj(level)
    data = b"".join(packer.compress(row) for row in rows) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + extra + _chunk(b"IDAT", data) +
            _chunk(b"IEND", b""))


def png(width, height):
    """An RGB photo or screenshot as PNG, its grain sparser than a photo's (PNG is for what has
    little), so its file is a few megabytes as theirs are."""
    pixels = _with_band(_photo_rgb(width, height, grain_every=16), width, height, 3, "top")
    stride = width * 3
    rows = (b"\x00" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    return _png(width, height, 8, 2, rows)


# Bombs ---------------------------------------------------------------------------------------

def _zero_rows(count, length):
    row = bytes(length)
    return (row for _ in range(count))


def png_bomb(width, height, depth=8, colour=0, interlace=0):
    """Grey (or one-colour palette) pixels, all zero: deflate packs a megabyte into a kilobyte."""
    samples = {0: 1, 2: 3, 3: 1}[colour] * depth // 8
    extra = _chunk(b"PLTE", b"\x00\x00\x00") if colour == 3 else b""
    if not interlace:
        rows = _zero_rows(height, 1 + width * samples)
    else:
        # Adam7's seven passes, each a smaller picture of its own.
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
                  (1, 0, 2, 2), (0, 1, 1, 2)]
        rows = (row for x0, y0, dx, dy in passes
                for row in _zero_rows(max(0, (height - y0 + dy - 1) // dy),
                                      1 + max(0, (width - x0 + dx - 1) // dx) * samples)
                if (width - x0 + dx - 1) // dx > 0)
    return _png(width, height, depth, colour, rows, interlace, extra, level=9)


def png_claiming(width, height):
    """A header claiming `width` x `height` and the first rows of its data: refused, or not,
    from the header alone."""
    return _png(width, height, 8, 0, _zero_rows(min(height, 64), 1 + min(width, 1 << 20)),
                level=9)


def png_text_bomb(chunks, kind=b"zTXt", inflated=7_900_000, side=64):
    """A picture of `side` x `side` in the band's colour after `chunks` compressed text chunks,
    each inflating to `inflated` bytes: a reader that inflates ancillary chunks pays for each
    before any pixel."""
    text = zlib.compress(bytes(inflated), 9)
    if kind == b"zTXt":
        body = b"Comment\x00\x00" + text
    else:
        body = b"Comment\x00\x01\x00\x00\x00" + text
    extra = _chunk(kind, body) * chunks
    rows = (b"\x00" + bytes(BAND) * side for _ in range(side))
    return _png(side, side, 8, 2, rows, extra=extra)


def _segment(code, body):
    return bytes([0xFF, code]) + struct.pack(">H", len(body) + 2) + body


def jpeg_bomb(width, height, scan_bytes=None):
    """A baseline JPEG of one grey component, every block flat: two bits a block. With
    `scan_bytes` the scan is cut there."""
    out = b"\xFF\xD8" + _segment(0xDB, b"\x00" + b"\x01" * 64)
    out += _segment(0xC0, b"\x08" + struct.pack(">HH", height, width) + b"\x01\x01\x11\x00")
    table = b"".join(bytes([cls, 1]) + bytes(15) + b"\x00" for cls in (0x00, 0x10))
    out += _segment(0xC4, table)
    out += _segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    blocks = (width + 7) // 8 * ((height + 7) // 8)
    if scan_bytes is not None:
        return out + bytes(scan_bytes)
    return out + bytes((blocks * 2 + 7) // 8) + b"\xFF\xD9"


def progressive_bomb(width, height):
    """A progressive JPEG in full colour with one DC scan whose one code, a single 0 bit, leaves
    every block as it is: libjpeg holds every coefficient (2 bytes a sample) to decode it."""
    frame = _segment(0xC2, struct.pack(">BHHB", 8, height, width, 3) +
                     b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    table = _segment(0xC4, b"\x00\x01" + bytes(15) + b"\x00")
    scan = _segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00")
    blocks = (width + 7) // 8 * ((height + 7) // 8) * 3
    return (b"\xFF\xD8" + _segment(0xDB, b"\x00" + b"\x01" * 64) + frame + table + scan +
            bytes((blocks + 7) // 8) + b"\xFF\xD9")


def arithmetic_bomb(width, height):
    """An arithmetic-coded sequential JPEG's header (SOF9) and the start of its scan."""
    frame = _segment(0xC9, b"\x08" + struct.pack(">HH", height, width) + b"\x01\x01\x11\x00")
    scan = _segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    return b"\xFF\xD8" + _segment(0xDB, b"\x00" + b"\x01" * 64) + frame + scan + bytes(64 * 1024)


class _Bits:
    """Entropy-coded bits, with a 0 stuffed after every 0xFF byte."""

    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, count):
        self.value = (self.value << count) | value
        self.count += count
        while self.count >= 8:
            self.count -= 8
            byte = (self.value >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.value &= (1 << self.count) - 1

    def flush(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def many_scans_bomb(side=3968, scans=704):
    """A grey progressive JPEG whose scans each pass over every block: a DC scan, then AC scans
    that all say "nothing here" in a few runs of end-of-band codes, legal again and again.
    Each costs a pass over every coefficient."""
    blocks = (side + 7) // 8 * ((side + 7) // 8)
    out = b"\xFF\xD8" + _segment(0xDB, b"\x00" + b"\x01" * 64)
    out += _segment(0xC2, b"\x08" + struct.pack(">HH", side, side) + b"\x01\x01\x11\x00")
    # DC: one code, 0, for a difference of nothing. AC: one code, 0, for a run of 2^14 and up
    # blocks with nothing (EOB14, 14 more bits of run length).
    out += _segment(0xC4, b"\x00\x01" + bytes(15) + b"\x00")
    out += _segment(0xC4, b"\x10\x01" + bytes(15) + b"\xE0")
    dc = _Bits()
    for _ in range(blocks):
        dc.put(0, 1)
    out += _segment(0xDA, b"\x01\x01\x00\x00\x00\x00") + dc.flush()
    ac = _Bits()
    left = blocks
    while left:
        run = min(left, (1 << 15) - 1)
        if left - run and left - run < (1 << 14):
            run = left - (1 << 14)
        ac.put(0, 1)
        ac.put(run - (1 << 14), 14)
        left -= run
    ac_scan = _segment(0xDA, b"\x01\x01\x00\x01\x3F\x00") + ac.flush()
    return out + ac_scan * (scans - 1) + b"\xFF\xD9"
