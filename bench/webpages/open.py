#!/usr/bin/env python3
"""What the app spends opening the worst web pages as guide articles.

    bench/webpages/open.py build/release/lingxi PAGE [PAGE...]

A loopback server stands in for the official site: its guide list holds one entry, the page,
which the walk (open.lingxi, headless) opens from 攻略 as a reader would, then waits. PAGE is
one of the pages below (the worst pages of BM_WebWorstPageParseLayoutDraw, 8 to 22; "300000",
250 <b> left open before 300,000 blocks) or
"pictures", an article of 4,000 small pictures each answered after 0.3 s. Prints, for each,
the walk's status, its wall time, its CPU time (user and system) and its peak resident set
(/usr/bin/time), and how many pictures were asked.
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
import time
import zlib

LIST_PATH = "/webplat/info/news_version3/15592/15623/15638/15640/m13450/list_1.shtml"
CAP = 4 * 1024 * 1024 - 64


def fill(piece, size):
    return piece * -(-size // len(piece))


def numbered(before, after, count):
    return "".join(f"{before}{i}{after}" for i in range(count))


def page(kind):
    """The pages of bench/WebBench.cpp's worst_page(8) to worst_page(22), and the others."""
    if kind == "8":
        return ("<style>p" + ":not(" * 10_000 + "a" + ")" * 10_000 + "{color:red}</style>" +
                fill("<p>出装思路与连招，对线与团战的要点。</p>", 64 * 1024))
    if kind == "9":
        return ("<style>" + fill("div " * 5_000 + "{color:red}", CAP - 64 * 1024) + "</style>" +
                fill("<div>x</div>", 16 * 1024))
    if kind == "10":
        return "<p>" + numbered("<b a=", ">", 250) + "x</p>" + "<p>x</p>" * 20_000
    if kind == "11":
        return "<p>" + numbered("<b a=", ">", 250) + "x</p>" + "<div>x</div>" * 300_000
    if kind == "12":
        return (numbered("<p>出装思路，<b>对线</b>与团战", "。</p>", 3_000) + "<table>" +
                numbered("<tr><td>第", "行</td></tr>", 2_010) + "</table>")
    if kind == "13":
        return ("<style>" + "*{color:red;margin:1px}" * 400 + "</style>" +
                "<div>x</div>" * 10_000)
    if kind == "14":
        return ("<style>x div div p{color:red}</style>" + "<div>" * 250 + "<p>x</p>" * 2_000)
    if kind == "15":
        return ("<style>" + numbered(".s", ",", 20_000) + "p{" + "color:red;" * 1_000 +
                "}</style>" + "<p>x</p>" * 2_000)
    if kind == "16":
        return fill("<span style='" + "color:red;" * 40 + "'>字</span>", CAP)
    if kind in ("17", "18", "19"):
        pseudo_class = {"17": "nth-of-type", "18": "nth-last-of-type", "19": "nth-child"}[kind]
        return ("<style>" + "".join(f"p:{pseudo_class}({every}n+1){{color:#c54}}"
                                    for every in range(2, 8)) + "</style>" + "<p>x</p>" * 9_990)
    if kind == "20":
        return "<p>x</p>" * 9_990
    if kind == "21":
        return ("<style>*{margin:0;padding:0}" +
                "".join(f".c{i} div p span{{color:#333}}" for i in range(50)) + "</style>" +
                "".join(f"<div class=c{i % 50}><p>第{i}段<span>连招</span><a href=#>出装</a>"
                        "<b>要点</b><i>注</i></p></div>" for i in range(1_500)) + "<p>完</p>")
    if kind == "22":
        return ("<style>" + "".join(f".x{i}{{color:#333}}" for i in range(1_042)) + "</style>" +
                "".join(f"<p>第{i}段<b>刷野</b><a href=#>出装</a><span>连招</span><i>注</i></p>"
                        for i in range(1_900)) + "<p>完</p>")
    if kind == "300000":
        return "<b>" * 250 + "<div>x</div>" * 300_000
    if kind == "pictures":
        return "<p>出装图解</p>" + "".join(f'<img src="/pictures/{i}.png">' for i in range(4_000))
    sys.exit(f"unknown page {kind}")


def png(width, height):
    row = b"\x00" + b"\x30\x80\xc0" * width
    data = zlib.compress(row * height)

    def chunk(name, body):
        return (struct.pack(">I", len(body)) + name + body +
                struct.pack(">I", zlib.crc32(name + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) +
            chunk(b"IEND", b""))


def serve(article, asked):
    picture = png(24, 16)
    entry = ('<ul><li><a href="/article.shtml"><img src="/cover.png">'
             '<p class="title-text-color">最难的网页</p><p>攻略&nbsp;<span>07-21</span></p></a></li>'
             '</ul>').encode("gb18030")

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path = self.path.split("?")[0]
            if path.startswith("/pictures/"):
                asked.append(path)
                time.sleep(0.3)
                self.answer(picture, "image/png")
            elif path == "/cover.png":
                self.answer(picture, "image/png")
            elif path == LIST_PATH:
                self.answer(entry, "text/html; charset=gb18030")
            elif path == "/article.shtml":
                self.answer(article, "text/html; charset=utf-8")
            else:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()

        def answer(self, body, content_type):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except OSError:
                pass

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run(lingxi, kind, here):
    asked = []
    server = serve(page(kind).encode("utf-8"), asked)
    home = tempfile.mkdtemp(prefix="lingxi-webpages-")
    try:
        closed = "http://127.0.0.1:9"
        settings = {key: closed for key in ("news_site_url", "video_api_url",
                                            "content_server_url", "community_server_url",
                                            "baidu_ad_url", "qq_ad_url", "online_config_url")}
        settings["official_site_url"] = f"http://127.0.0.1:{server.server_address[1]}"
        with open(os.path.join(home, "settings.json"), "w") as file:
            json.dump(settings, file)
        walk = os.path.join(here, "pictures.lingxi" if kind == "pictures" else "open.lingxi")
        command = ["/usr/bin/time", "-v", lingxi, "--headless", "--home", home, "--script", walk]
        started = time.monotonic()
        result = subprocess.run(command, cwd=home, capture_output=True, text=True)
        wall = time.monotonic() - started
        figures = {}
        for line in result.stderr.splitlines():
            name, _, value = line.strip().partition(": ")
            figures[name] = value
        cpu = float(figures.get("User time (seconds)", 0)) + float(
            figures.get("System time (seconds)", 0))
        peak = int(figures.get("Maximum resident set size (kbytes)", 0)) // 1024
        print(f"{kind}: status {result.returncode}, {wall:.1f} s, CPU {cpu:.1f} s, "
              f"peak {peak} MB, pictures asked {len(asked)}")
        if result.returncode != 0:
            print(result.stdout[-1000:], result.stderr[-2000:])
    finally:
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


def main():
    lingxi = os.path.realpath(sys.argv[1])
    here = os.path.dirname(os.path.realpath(__file__))
    for kind in sys.argv[2:]:
        run(lingxi, kind, here)


main()
