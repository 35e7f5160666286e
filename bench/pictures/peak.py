#!/usr/bin/env python3
"""The app's peak memory and time when every outside picture is a picture bomb.

    bench/pictures/peak.py build/release/lingxi WALK [--jpeg] [--side N] [--picture KIND] [--out DIR]

The bomb is a PNG of 8192 x 8192 grey pixels (about 64 KB, 256 MiB decoded), or with --jpeg a
baseline JPEG of that size (128 KB); --side N makes it N x N. --picture KIND serves another
picture in its place:

    ztxt         a PNG of one pixel with 640 zTXt chunks, each inflating to 7.9 MB (4.9 MB)
    scans        a progressive grey JPEG of 3968 x 3968 with 300 scans over every block (9.3 MB)
    progressive  a phone's photo: 4032 x 3024, progressive, 4:2:0
    progressive444  3000 x 2000, progressive, 4:4:4
    png          a 4032 x 3024 PNG photo
    screenshot   a 3840 x 2160 PNG
    long         a 1080 x 12000 PNG (a long guide picture)
    cmyk         a 1200 x 750 Adobe CMYK JPEG
    portrait     a 4032 x 3024 JPEG with Exif orientation 6 (upright: 3024 x 4032)

(the JPEG photos are written with libturbojpeg, through ctypes). A loopback server answers every
outside address of a fresh home (settings.json) and names the picture, at an address of its own
for each use, wherever a picture goes. WALK is one of:

    show     一起玩, 秀秀: 20 posts, each with three pictures and an avatar
    guides   攻略: a list page of 30 thumbnails, scrolled to its end
    article  攻略, then the first guide: an article with 8 <img>
    news     攻略, 新闻: a list page of 20 thumbnails, scrolled to its end
    skin     the heroes' 皮肤 page, the first skin in the photo browser

Each walk is WALK.lingxi headless, run in DIR (its screenshot lands there; a folder of its own by
default, removed after). Prints the walk's status, the bombs asked for, and
/usr/bin/time's elapsed time, CPU time (user and system) and maximum resident set.
"""
import ctypes
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

WALKS = ("show", "guides", "article", "news", "skin")


def png_bomb(width, height):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = zlib.compressobj(9)
    row = bytes(width + 1)
    data = b"".join(rows.compress(row) for _ in range(height)) + rows.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) +
            chunk(b"IEND", b""))


def jpeg_bomb(width, height):
    def marker(code, body):
        return bytes([0xFF, code]) + struct.pack(">H", len(body) + 2) + body
    out = b"\xFF\xD8" + marker(0xDB, b"\x00" + b"\x01" * 64)
    out += marker(0xC0, b"\x08" + struct.pack(">HH", height, width) + b"\x01\x01\x11\x00")
    # One code each, a single 0 bit: every two bits of the scan are one flat block.
    table = b"".join(bytes([cls, 1]) + bytes(15) + b"\x00" for cls in (0x00, 0x10))
    out += marker(0xC4, table)
    out += marker(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    blocks = (width + 7) // 8 * ((height + 7) // 8)
    return out + bytes((blocks * 2 + 7) // 8) + b"\xFF\xD9"


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def ztxt_bomb(chunks=640, inflated=7_900_000):
    text = zlib.compressobj(9)
    body = b"Comment\x00\x00" + text.compress(bytes(inflated)) + text.flush()
    header = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            b"".join(png_chunk(b"zTXt", body) for _ in range(chunks)) +
            png_chunk(b"IDAT", zlib.compress(b"\x00\x00")) + png_chunk(b"IEND", b""))


def scans_bomb(side=3968, scans=300):
    def marker(code, body):
        return bytes([0xFF, code]) + struct.pack(">H", len(body) + 2) + body
    out = b"\xFF\xD8" + marker(0xDB, b"\x00" + b"\x01" * 64)
    out += marker(0xC2, b"\x08" + struct.pack(">HH", side, side) + b"\x01\x01\x11\x00")
    # One DC code, a single 0 bit: "no change", so every bit of a scan is a block.
    out += marker(0xC4, b"\x00\x01" + bytes(15) + b"\x00")
    blocks = ((side + 7) // 8) ** 2
    scan = marker(0xDA, b"\x01\x01\x00\x00\x00\x00") + bytes((blocks + 7) // 8)
    return out + scan * scans + b"\xFF\xD9"


# The photos show four quarters (red, green, blue, yellow), shaded from top to bottom.
def photo_rows(width, height):
    for y in range(height):
        shade = 255 - 96 * y // height
        top = y < height // 2
        left = (shade, 0, 0) if top else (0, 0, shade)
        right = (0, shade, 0) if top else (shade, shade, 0)
        yield bytes(left) * (width // 2) + bytes(right) * (width - width // 2)


def turbojpeg(width, height, subsampling, progressive, cmyk=False):
    tj = ctypes.CDLL("libturbojpeg.so.0")
    tj.tjInitCompress.restype = ctypes.c_void_p
    handle = ctypes.c_void_p(tj.tjInitCompress())
    rows = b"".join(photo_rows(width, height))
    pixel_format = 0  # TJPF_RGB
    if cmyk:
        # Adobe's inverted inks: 255 - ink, so the stored value is what is left of each colour.
        pixels = bytearray()
        for i in range(0, len(rows), 3):
            r, g, b = rows[i], rows[i + 1], rows[i + 2]
            most = max(r, g, b)
            inks = [0 if most == 0 else (most - v) * 255 // most for v in (r, g, b)]
            pixels += bytes([255 - inks[0], 255 - inks[1], 255 - inks[2], most])
        rows, pixel_format = bytes(pixels), 11  # TJPF_CMYK
    out = ctypes.c_void_p()
    size = ctypes.c_ulong()
    status = tj.tjCompress2(handle, rows, width, 0, height, pixel_format, ctypes.byref(out),
                            ctypes.byref(size), subsampling, 90, 16384 if progressive else 0)
    if status != 0:
        sys.exit("turbojpeg could not write the photo")
    data = ctypes.string_at(out, size.value)
    tj.tjFree(out)
    tj.tjDestroy(handle)
    return data


def with_orientation(jpeg, orientation):
    tiff = b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1)
    tiff += struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack(">I", 0)
    body = b"Exif\x00\x00" + tiff
    return jpeg[:2] + b"\xFF\xE1" + struct.pack(">H", len(body) + 2) + body + jpeg[2:]


def png_photo(width, height):
    rows = zlib.compressobj(6)
    data = b"".join(rows.compress(b"\x00" + row) for row in photo_rows(width, height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", data + rows.flush()) + png_chunk(b"IEND", b""))


PICTURES = {
    "ztxt": ("png", ztxt_bomb),
    "scans": ("jpg", scans_bomb),
    "progressive": ("jpg", lambda: turbojpeg(4032, 3024, 2, True)),
    "progressive444": ("jpg", lambda: turbojpeg(3000, 2000, 0, True)),
    "png": ("png", lambda: png_photo(4032, 3024)),
    "screenshot": ("png", lambda: png_photo(3840, 2160)),
    "long": ("png", lambda: png_photo(1080, 12000)),
    "cmyk": ("jpg", lambda: turbojpeg(1200, 750, 0, False, cmyk=True)),
    "portrait": ("jpg", lambda: with_orientation(turbojpeg(4032, 3024, 2, False), 6)),
}


def feeds(address, picture):
    items = []
    for i in range(20):
        def urls(kind):
            url = f"{address}/bomb/{kind}{i}.{picture}"
            return {"small": url, "middle": url, "large": url}
        user = {"id": f"u{i}", "name": f"玩家{i}", "icon_url": urls("avatar"), "gender": 1}
        items.append({"id": f"f{i}", "text": f"第{i}条秀秀", "title": "", "creator": user,
                      "image_urls": [urls(f"p{k}-") for k in range(3)], "create_time": 1700000000,
                      "type": 0, "media_type": 1, "status": 0})
    return {"ok": True, "data": {"items": items},
            "page": {"has_next": False, "cursor": "", "visitor_can_read_more": True},
            "server_time": 1700000000000}


def guide_page(address, picture):
    item = ('<li><a href="{a}/article/{i}.shtml"><img src="{a}/bomb/gl{i}.{p}">'
            '<p class="title-text-color">攻略{i}</p>&nbsp;<span>01-0{d}</span></a></li>')
    return "<ul>" + "".join(item.format(a=address, i=i, p=picture, d=i % 9 + 1)
                            for i in range(30)) + "</ul>"


def news_page(address, picture):
    item = ('<li><a href="{a}/news/{i}.html"><img src="{a}/bomb/news{i}.{p}" alt="新闻{i}"></a>'
            '<span class="meta-time">01-0{d}</span></li>')
    return "<ul>" + "".join(item.format(a=address, i=i, p=picture, d=i % 9 + 1)
                            for i in range(20)) + "</ul>"


def article(address, picture):
    pictures = "".join(f'<p><img src="{address}/bomb/article{i}.{picture}"></p>' for i in range(8))
    return f"<html><head><title>攻略</title></head><body><p>出装思路</p>{pictures}</body></html>"


def serve(picture, side, asked, made=None):
    bomb = made or (png_bomb(side, side) if picture == "png" else jpeg_bomb(side, side))
    picture_type = "image/png" if picture == "png" else "image/jpeg"

    class Handler(http.server.BaseHTTPRequestHandler):
        def answer(self):
            path = self.path.split("?")[0]
            length = int(self.headers.get("Content-Length") or 0)
            if length:
                self.rfile.read(length)
            address = f"http://127.0.0.1:{self.server.server_address[1]}"
            if path.startswith("/bomb/") or path.startswith("/skins/"):
                asked.append(path)
                body, kind = bomb, picture_type
            elif path == "/api/v1/list":
                body, kind = json.dumps(feeds(address, picture)).encode(), "application/json"
            elif path.startswith("/api/v1/"):
                body, kind = b'{"ok":true,"data":{}}', "application/json"
            elif "/list_" in path:
                body, kind = guide_page(address, picture).encode("gb18030"), "text/html; charset=gbk"
            elif path.startswith("/zq/wzlm/Zone/ajax/ArticleListPage"):
                body, kind = news_page(address, picture).encode(), "text/html; charset=utf-8"
            elif path.startswith("/article/"):
                body, kind = article(address, picture).encode(), "text/html; charset=utf-8"
            else:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except OSError:
                pass

        do_GET = answer
        do_POST = answer

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) < 3 or sys.argv[2] not in WALKS:
        sys.exit(__doc__)
    lingxi = os.path.realpath(sys.argv[1])
    walk = sys.argv[2]
    picture = "jpg" if "--jpeg" in sys.argv else "png"
    here = os.path.dirname(os.path.realpath(__file__))
    side = int(sys.argv[sys.argv.index("--side") + 1]) if "--side" in sys.argv else 8192
    made = None
    if "--picture" in sys.argv:
        picture, make = PICTURES[sys.argv[sys.argv.index("--picture") + 1]]
        made = make()
        print("picture", len(made), "bytes")
    asked = []
    server = serve(picture, side, asked, made)
    address = f"http://127.0.0.1:{server.server_address[1]}"
    home = tempfile.mkdtemp(prefix="lingxi-pictures-peak-")
    try:
        settings = {key: address for key in
                    ("official_site_url", "news_site_url", "content_server_url",
                     "community_server_url", "online_config_url")}
        for key in ("video_api_url", "baidu_ad_url", "qq_ad_url", "community_token_verify_url"):
            settings[key] = "http://127.0.0.1:9"
        with open(os.path.join(home, "settings.json"), "w") as file:
            json.dump(settings, file)
        command = [lingxi, "--headless", "--home", home, "--script",
                   os.path.join(here, walk + ".lingxi")]
        out = os.path.realpath(sys.argv[sys.argv.index("--out") + 1]) if "--out" in sys.argv \
            else home
        run = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=out,
                             capture_output=True, text=True)
        print("status", run.returncode)
        print("bombs asked", len(asked), "at", len(set(asked)), "addresses")
        for line in run.stderr.splitlines():
            if ("Maximum resident" in line or "Elapsed" in line or "User time" in line or
                    "System time" in line):
                print(line.strip())
        if run.returncode != 0:
            print(run.stdout[-2000:], run.stderr[-3000:])
    finally:
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


main()
