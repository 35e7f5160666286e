#!/usr/bin/env python3
"""Pictures whose server failed come back when the player asks: a walk through the running app
against a loopback server that answers each picture's first request 503 (a server restarting)
and every later one with a photo.

    bench/pictures/retry.py build/test/lingxi [--window] [--out DIR]

The walk (retry.lingxi) opens 攻略 and looks at a thumbnail: the box of a picture that did not
come (图片加载失败), not the loading look; pulls the list down and looks again: the photo's band
(pictures.BAND). Then the same in 秀秀 for a post's tile. Its screenshots (retry-*.png) land
in DIR (a folder of its own by default, removed after). It prints each picture address and how
often it was asked, and ends 0 when every look held and every picture was asked twice: once
failed (the lists' passes over it ask nothing more), once after the pull. `--window` runs it in a real window (DISPLAY, or
scripts/virtual-display), else headless.
"""
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile

import loopback
import pictures

THUMBNAILS = 12
POSTS = 4
# The topic of 开黑's list (appfeeds/WFeedBaseTabView.cpp).
PLAY_TEAM_TOPIC = "56a48b217019c94c942bc1b5"


def guide_page(address):
    item = ('<li><a href="{a}/article/{i}.shtml"><img src="{a}/pictures/gl{i}.png">'
            '<p class="title-text-color">攻略{i}</p>&nbsp;<span>01-0{d}</span></a></li>')
    return "<ul>" + "".join(item.format(a=address, i=i, d=i % 9 + 1)
                            for i in range(THUMBNAILS)) + "</ul>"


def feeds(address, posts):
    items = []
    for i in range(posts):
        def urls(kind):
            url = f"{address}/pictures/{kind}{i}.png"
            return {"small": url, "middle": url, "large": url}
        user = {"id": f"u{i}", "name": f"玩家{i}", "icon_url": urls("avatar"), "gender": 1}
        items.append({"id": f"f{i}", "text": f"第{i}条秀秀", "title": "", "creator": user,
                      "image_urls": [urls(f"p{k}-") for k in range(3)],
                      "create_time": 1700000000, "type": 0, "media_type": 1, "status": 0})
    return {"ok": True, "data": {"items": items},
            "page": {"has_next": False, "cursor": str(posts), "visitor_can_read_more": True},
            "server_time": 1700000000000}


def serve(photo, asked):
    class Handler(loopback.Handler):
        def answer(self):
            path = self.path.split("?")[0]
            request = self.request_body()
            address = self.address()
            status = 200
            if path.startswith("/pictures/"):
                asked[path] += 1
                if asked[path] == 1:
                    status, body, kind = 503, b"restarting", "text/plain"
                else:
                    body, kind = photo, "image/png"
            elif path == "/api/v1/list":
                # 秀秀's posts only: 开黑, opened first beside it, would ask the same pictures.
                shown = PLAY_TEAM_TOPIC.encode() not in request
                body = json.dumps(feeds(address, POSTS if shown else 0)).encode()
                kind = "application/json"
            elif path.startswith("/api/v1/"):
                body, kind = b'{"ok":true,"data":{}}', "application/json"
            elif "/list_" in path:
                page = guide_page(address) if path.endswith("/list_1.shtml") else "<ul></ul>"
                body, kind = page.encode("gb18030"), "text/html; charset=gbk"
            else:
                status, body, kind = 404, b"", "text/plain"
            self.reply(status, body, kind)

    return loopback.start(Handler)


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("--"):
        sys.exit(__doc__)
    lingxi = os.path.realpath(sys.argv[1])
    here = os.path.dirname(os.path.realpath(__file__))
    out = os.path.realpath(loopback.option("--out")) if loopback.option("--out") else None
    asked = collections.Counter()
    server = serve(pictures.png(240, 240), asked)
    address = loopback.address_of(server)
    home = tempfile.mkdtemp(prefix="lingxi-pictures-retry-")
    try:
        with open(os.path.join(home, "settings.json"), "w") as file:
            json.dump(loopback.settings_for(address), file)
        host = "--window" if "--window" in sys.argv else "--headless"
        run = subprocess.run([lingxi, host, "--home", home, "--script",
                              os.path.join(here, "retry.lingxi")],
                             cwd=out or home, capture_output=True, text=True, timeout=300)
        for path, count in sorted(asked.items()):
            print(f"{path}: asked {count}")
        looked_at = ("/pictures/gl0.png", "/pictures/p0-0.png", "/pictures/avatar0.png")
        twice = all(path in asked for path in looked_at) and set(asked.values()) == {2}
        print(f"status {run.returncode}; every picture asked twice: {twice}")
        if run.returncode != 0:
            print("\n".join(line for line in run.stderr.splitlines()
                            if line.startswith("lingxi:"))[-2000:], file=sys.stderr)
        sys.exit(0 if run.returncode == 0 and twice else 1)
    finally:
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


main()
