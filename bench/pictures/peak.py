#!/usr/bin/env python3
"""The app's peak memory and time when every outside picture is a picture bomb.

    bench/pictures/peak.py build/release/lingxi WALK [--jpeg] [--side N] [--photo]
                                                     [--pad BYTES] [--count N] [--out DIR]
                                                     [--window]

The bomb is a PNG of 8192 x 8192 grey pixels (about 64 KB, 256 MiB decoded), or with --jpeg a
baseline JPEG of that size (128 KB); --side N makes it N x N; --photo serves an ordinary photo's
shape instead, a baseline JPEG of 4032 x 3024 (12 megapixels). --pad BYTES pads each picture
with zeros after its end to BYTES (the caps hold the body, not the picture). A loopback server
answers every outside address of a fresh home (settings.json) and names the picture, at an
address of its own for each use, wherever a picture goes. WALK is one of:

    show     一起玩, 秀秀: 20 posts, each with three pictures and an avatar (--count N: N
             pictures in all, avatars included, N / 20 - 1 pictures a post)
    guides   攻略: a list page of 30 thumbnails, scrolled to its end
    article  攻略, then the first guide: an article with 8 <img> (--count N: N)
    news     攻略, 新闻: a list page of 20 thumbnails, scrolled to its end
    skin     the heroes' 皮肤 page, the first skin in the photo browser

Each walk is WALK.lingxi headless (in a window with --window), run in DIR (its screenshot lands there; a folder of its own by
default, removed after). Prints the walk's status, the bombs asked for, and
/usr/bin/time's elapsed time, CPU time and maximum resident set.
"""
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


def feeds(address, picture, count):
    items = []
    for i in range(20):
        def urls(kind):
            url = f"{address}/bomb/{kind}{i}.{picture}"
            return {"small": url, "middle": url, "large": url}
        user = {"id": f"u{i}", "name": f"玩家{i}", "icon_url": urls("avatar"), "gender": 1}
        pictures = [urls(f"p{k}-") for k in range(max(0, count // 20 - 1))]
        items.append({"id": f"f{i}", "text": f"第{i}条秀秀", "title": "", "creator": user,
                      "image_urls": pictures, "create_time": 1700000000,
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


def article(address, picture, count):
    pictures = "".join(f'<p><img src="{address}/bomb/article{i}.{picture}"></p>'
                       for i in range(count))
    return f"<html><head><title>攻略</title></head><body><p>出装思路</p>{pictures}</body></html>"


def serve(picture, size, pad, count, asked):
    bomb = png_bomb(*size) if picture == "png" else jpeg_bomb(*size)
    bomb += bytes(max(0, pad - len(bomb)))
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
                body = json.dumps(feeds(address, picture, count or 80)).encode()
                kind = "application/json"
            elif path.startswith("/api/v1/"):
                body, kind = b'{"ok":true,"data":{}}', "application/json"
            elif "/list_" in path:
                body, kind = guide_page(address, picture).encode("gb18030"), "text/html; charset=gbk"
            elif path.startswith("/zq/wzlm/Zone/ajax/ArticleListPage"):
                body, kind = news_page(address, picture).encode(), "text/html; charset=utf-8"
            elif path.startswith("/article/"):
                body = article(address, picture, count or 8).encode()
                kind = "text/html; charset=utf-8"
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
    def option(name, default):
        return int(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default
    picture = "jpg" if "--jpeg" in sys.argv or "--photo" in sys.argv else "png"
    here = os.path.dirname(os.path.realpath(__file__))
    side = option("--side", 8192)
    size = (4032, 3024) if "--photo" in sys.argv else (side, side)
    asked = []
    server = serve(picture, size, option("--pad", 0), option("--count", 0), asked)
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
        # --window: in a real window (source scripts/virtual-display first), to look at.
        command = [lingxi, "--window" if "--window" in sys.argv else "--headless", "--home", home,
                   "--script",
                   os.path.join(here, walk + ".lingxi")]
        out = os.path.realpath(sys.argv[sys.argv.index("--out") + 1]) if "--out" in sys.argv \
            else home
        run = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=out,
                             capture_output=True, text=True)
        print("status", run.returncode)
        print("bombs asked", len(asked), "at", len(set(asked)), "addresses")
        for line in run.stderr.splitlines():
            if any(key in line for key in ("Maximum resident", "Elapsed", "User time",
                                           "System time")):
                print(line.strip())
        if run.returncode != 0:
            print(run.stdout[-2000:], run.stderr[-3000:])
    finally:
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


main()
