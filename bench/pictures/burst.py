#!/usr/bin/env python3
"""The picture walk of scripts/thread-walks: progressive photos decoded in a burst, and pictures
on a slow link whose views go while they come.

    bench/pictures/burst.py HOME COMMAND...

Serves the pages burst.lingxi walks on a loopback server, points HOME's outside addresses at
it (HOME/settings.json), runs COMMAND (lingxi with `--home HOME --script burst.lingxi`) and
exits with its status (128 + the signal's number when a signal ended it). What it serves:

    攻略's list page    12 guides whose thumbnails are progressive photos of four kinds, sent
                        at once, so they arrive together and decode side by side
    an article          8 pictures: progressive photos sent at once, every other one at
                        100 KB/s, so some decode while the others still come when the walk
                        leaves the page
    秀秀                10 posts, each with three pictures and an avatar at 100 KB/s: the walk
                        leaves for another tab while they come
"""
import json
import os
import subprocess
import sys
import time

import loopback
import pictures

# The bytes a second a picture on the slow link comes at.
PACE = 100_000


def photos():
    return [
        pictures.jpeg(2560, 1720, progressive=True, sampling="444"),
        pictures.jpeg(3264, 2448, progressive=True, sampling="422"),
        pictures.jpeg(4032, 3024, progressive=True, sampling="420"),
        pictures.jpeg(1600, 1200, progressive=True, sampling="420"),
    ]


def guide_page(address):
    item = ('<li><a href="{a}/article/{i}.shtml"><img src="{a}/fast/gl{i}.jpg">'
            '<p class="title-text-color">攻略{i}</p>&nbsp;<span>01-0{d}</span></a></li>')
    return "<ul>" + "".join(item.format(a=address, i=i, d=i % 9 + 1) for i in range(12)) + "</ul>"


def article(address, guide):
    def picture(i):
        lane = "slow" if i % 2 else "fast"
        return f'<h1>第{i}张</h1><p><img src="{address}/{lane}/a{guide}-{i}.jpg"></p>'
    return (f"<html><head><title>攻略</title></head><body><p>出装思路</p>"
            f"{''.join(picture(i) for i in range(8))}<h1>全文完</h1></body></html>")


def feeds(address):
    def urls(name):
        url = f"{address}/slow/{name}.jpg"
        return {"small": url, "middle": url, "large": url}
    items = [{"id": f"f{i}", "text": f"第{i}条秀秀", "title": "",
              "creator": {"id": f"u{i}", "name": f"玩家{i}", "icon_url": urls(f"avatar{i}"),
                          "gender": 1},
              "image_urls": [urls(f"p{i}-{k}") for k in range(3)], "create_time": 1700000000,
              "type": 0, "media_type": 1, "status": 0} for i in range(10)]
    return {"ok": True, "data": {"items": items},
            "page": {"has_next": False, "cursor": "10", "visitor_can_read_more": True},
            "server_time": 1700000000000}


def serve(made):
    class Handler(loopback.Handler):
        def answer(self):
            path = self.path.split("?")[0]
            self.request_body()
            address = self.address()
            if path.startswith(("/fast/", "/slow/")):
                # A picture of each kind in turn, by the numbers of its address.
                digits = "".join(c if c.isdigit() else " " for c in path).split()
                body = made[sum(map(int, digits)) % len(made)]
                self.send_picture(body, PACE if path.startswith("/slow/") else None)
            elif path == "/api/v1/list":
                self.reply(200, json.dumps(feeds(address)).encode(), "application/json")
            elif path.startswith("/api/v1/"):
                self.reply(200, b'{"ok":true,"data":{}}', "application/json")
            elif "/list_" in path:
                # One page, the pages after it empty.
                page = guide_page(address) if path.endswith("/list_1.shtml") else "<ul></ul>"
                self.reply(200, page.encode("gb18030"), "text/html; charset=gbk")
            elif path.startswith("/article/"):
                guide = path.split("/")[-1].split(".")[0]
                self.reply(200, article(address, guide).encode(), "text/html; charset=utf-8")
            else:
                self.reply(404, b"", "text/plain")

        def send_picture(self, body, pace):
            self.send_response(200)
            self.send_header("Content-Type", "image/jpeg")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                if not pace:
                    self.wfile.write(body)
                    return
                # Ten pieces a second.
                piece = pace // 10
                for start in range(0, len(body), piece):
                    self.wfile.write(body[start:start + piece])
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass  # the app stopped reading: the picture's views went

    return loopback.start(Handler)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    home, command = sys.argv[1], sys.argv[2:]
    server = serve(photos())
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(home, "settings.json"), "w") as file:
        json.dump(loopback.settings_for(loopback.address_of(server)), file)
    status = subprocess.run(command).returncode
    server.shutdown()
    sys.exit(128 - status if status < 0 else status)


main()
