#!/usr/bin/env python3
"""The app's peak memory and time when a file in its home is far larger than it can be.

    bench/files/peak.py build/release/lingxi PLACE [SIZE_MB]

PLACE is where the file goes in a fresh home: "settings" (settings.json), "defaults"
(Library/Preferences/defaults.json), "online_config" (Library/online_config.json) or
"thumbnail" (the cached picture of the first guide's thumbnail in Library/Caches/RemoteImages).
The file is SIZE_MB megabytes of zeros (1024 unless given; sparse, so it costs no disk). The
first three are read at launch: the walk waits two seconds. For "thumbnail" a loopback server
answers the guide list page with one entry whose picture is the cached one (and every other
address with 404), and the walk opens 攻略. Prints the walk's status, /usr/bin/time's maximum
resident set and the elapsed time, and whether the file is still as it was.
"""
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

PLACES = {
    "settings": "settings.json",
    "defaults": "Library/Preferences/defaults.json",
    "online_config": "Library/online_config.json",
}


def serve(pages):
    """Answers a path of `pages` (filled in once the port is known) with its body, else 404."""
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = pages.get(self.path.split("?")[0])
            self.send_response(404 if body is None else 200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body or b"")))
            self.end_headers()
            self.wfile.write(body or b"")

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run(command, home):
    with open(os.path.join(home, "walk.lingxi"), "w") as file:
        file.write(command)
    lingxi = os.path.realpath(sys.argv[1])
    return subprocess.run(["/usr/bin/time", "-v", lingxi, "--headless", "--home", home,
                           "--script", os.path.join(home, "walk.lingxi")],
                          cwd=home, capture_output=True, text=True)


def main():
    place = sys.argv[2]
    size = int(sys.argv[3]) * 1024 * 1024 if len(sys.argv) > 3 else 1024 * 1024 * 1024
    home = tempfile.mkdtemp(prefix="lingxi-files-peak-")
    server = None
    try:
        if place == "thumbnail":
            pages = {}
            server = serve(pages)
            site = f"http://127.0.0.1:{server.server_address[1]}"
            picture = site + "/thumbnail.jpg"
            entry = ('<li><a href="/a.shtml"><img src="%s"><p class="title-text-color">攻略</p>'
                     '<p>&nbsp;<span>07-21</span></p></a></li>' % picture)
            list_page = "/webplat/info/news_version3/15592/15623/15638/15640/m13450/list_1.shtml"
            pages[list_page] = entry.encode("gb18030")
            with open(os.path.join(home, "settings.json"), "w") as file:
                json.dump({"official_site_url": site}, file)
            path = os.path.join(home, "Library", "Caches", "RemoteImages",
                                hashlib.sha256(picture.encode()).hexdigest())
            walk = "wait 2\ntap \"攻略\"\nwait 3\n"
        else:
            path = os.path.join(home, PLACES[place])
            walk = "wait 2\n"
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.truncate(size)
        result = run(walk, home)
        print("status", result.returncode)
        for line in result.stderr.splitlines():
            if "Maximum resident" in line or "Elapsed" in line:
                print(line.strip())
        print("file kept", os.path.exists(path) and os.path.getsize(path) == size)
        if result.returncode != 0:
            print(result.stdout[-2000:], result.stderr[-2000:])
    finally:
        if server:
            server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


main()
