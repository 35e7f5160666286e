#!/usr/bin/env python3
"""The app's peak memory when every outside address answers one large reply.

    bench/replies/peak.py build/release/lingxi KIND [--config-only] [--demo] [--walk NAME]

KIND is the reply: "arrays" (a community envelope holding 5,000,000 empty arrays, 15 MB),
"numbers" (the same with 7,500,000 numbers, 15 MB), "keys" (an object of a million keys,
12 MB), "numbers30" (15,000,000 numbers, 30 MB), "arrays4" (the envelope with as many empty
arrays as 4 MB holds), "dearest" (the dearest document within every cap: the envelope whose
data is an object of 99,990 members, each an empty object, 1.3 MB), "posts" (a list page of
49,000 posts {"id": "fN"}, 0.77 MB, within both caps) or "title" (a guide list page whose one
entry has a title of 2 MB, the page cap less a little). A loopback server answers every GET and
POST with it, status 200; settings.json in a fresh home points every address at it (with
--config-only the online configuration's alone, the others at a closed port). The walk is
walk.lingxi headless, NAME.lingxi here with --walk (tabs: the six post lists 一起玩, 秀秀, 原创,
连招, 阵容 and 符文), or with --demo the gallery's community walk
(bench/every_community_screen.lingxi up to its first screenshot). Prints the walk's status,
the paths asked, /usr/bin/time's maximum resident set and the elapsed time.
"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading


def make_body(kind):
    if kind == "arrays":
        return b'{"ok":true,"code":0,"data":[' + b",".join([b"[]"] * 5_000_000) + b"]}"
    if kind == "numbers":
        return b'{"ok":true,"code":0,"data":[' + b",".join([b"1"] * 7_500_000) + b"]}"
    if kind == "keys":
        return b"{" + b",".join(b'"k%06d":0' % i for i in range(1_000_000)) + b"}"
    if kind == "numbers30":
        return b"[" + b",".join([b"1"] * 15_000_000) + b"]"
    if kind == "arrays4":
        return b'{"ok":true,"code":0,"data":[' + b",".join([b"[]"] * 1_398_000) + b"]}"
    if kind == "dearest":
        members = b",".join(b'"k%06d":{}' % i for i in range(99_990))
        return b'{"ok":true,"code":0,"data":{' + members + b"}}"
    if kind == "posts":
        posts = b",".join(b'{"id":"f%d"}' % i for i in range(49_000))
        return (b'{"ok":true,"data":{"items":[' + posts +
                b']},"page":{"has_next":true,"cursor":"next"}}')
    if kind == "title":
        entry = (b'<li><a href="/a.shtml"><img src="/a.jpg"><p class="title-text-color">%s</p>'
                 b'<p>&nbsp;<span>07-21</span></p></a></li>')
        return entry % (b"a" * (2 * 1024 * 1024 - 1024))
    sys.exit(f"unknown reply {kind}")


def serve(body, content_type, asked):
    class Handler(http.server.BaseHTTPRequestHandler):
        def answer(self):
            asked.append(self.path.split("?")[0])
            length = int(self.headers.get("Content-Length") or 0)
            if length:
                self.rfile.read(length)
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except OSError:
                pass  # the app stopped reading at its cap

        do_GET = answer
        do_POST = answer

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    lingxi = os.path.realpath(sys.argv[1])
    kind = sys.argv[2]
    here = os.path.dirname(os.path.realpath(__file__))
    asked = []
    content_type = "text/html; charset=utf-8" if kind == "title" else "application/json"
    server = serve(make_body(kind), content_type, asked)
    address = f"http://127.0.0.1:{server.server_address[1]}"
    closed = "http://127.0.0.1:9"
    other = closed if "--config-only" in sys.argv else address
    home = tempfile.mkdtemp(prefix="lingxi-replies-peak-")
    try:
        settings = {
            key: other
            for key in ("official_site_url", "news_site_url", "video_api_url",
                        "content_server_url", "community_server_url", "baidu_ad_url",
                        "qq_ad_url", "community_token_verify_url")
        }
        settings["online_config_url"] = address
        settings["video_client_id"] = "0123456789abcdef"
        with open(os.path.join(home, "settings.json"), "w") as file:
            json.dump(settings, file)
        if "--demo" in sys.argv:
            lines = open(os.path.join(here, "..", "every_community_screen.lingxi")).readlines()
            cut = next(i for i, line in enumerate(lines) if line.startswith("screenshot"))
            walk = os.path.join(home, "walk.lingxi")
            with open(walk, "w") as file:
                file.writelines(line for line in lines[: cut + 1] if not line.startswith("expect"))
            command = [lingxi, "--demo", "--headless", "--home", home, "--script", walk]
        else:
            name = sys.argv[sys.argv.index("--walk") + 1] if "--walk" in sys.argv else "walk"
            command = [lingxi, "--headless", "--home", home, "--script",
                       os.path.join(here, name + ".lingxi")]
        run = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=home,
                             capture_output=True, text=True)
        print("status", run.returncode)
        print("asked", len(asked), ", ".join(sorted(set(asked))))
        for line in run.stderr.splitlines():
            if "Maximum resident" in line or "Elapsed" in line:
                print(line.strip())
        if run.returncode != 0:
            print(run.stdout[-2000:], run.stderr[-2000:])
    finally:
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


main()
