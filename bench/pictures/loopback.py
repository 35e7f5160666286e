"""What the picture walks share: a loopback server answering on a thread of its own, the
settings that point a fresh home's outside addresses at it, and the scripts' options."""
import http.server
import socket
import sys
import threading
import time


class SharedLink:
    """One link every reply drawing from it shares, as a phone's mobile link: its bytes a
    second are divided among the transfers at once. A sender takes each piece's time in turn
    and sleeps until the piece has gone out. A reply on the link sends from a small buffer
    (SEND_BUFFER), so a piece goes out only when the app's window has room for it: a
    transfer the app holds takes the link's time no longer than its window lasts, as on a
    real link, not for as long as loopback's buffers would take its bytes."""

    SEND_BUFFER = 16 * 1024

    def __init__(self, bytes_per_second):
        self.pace = bytes_per_second
        self.lock = threading.Lock()
        self.free_at = 0.0

    def send(self, wfile, piece):
        with self.lock:
            self.free_at = max(self.free_at, time.monotonic()) + len(piece) / self.pace
            gone_out = self.free_at
        time.sleep(max(0.0, gone_out - time.monotonic()))
        wfile.write(piece)
        wfile.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    """Answers GET and POST alike through answer(), quietly."""

    # The connection's send buffer when set (SharedLink.SEND_BUFFER), else the system's.
    send_buffer = None

    def setup(self):
        super().setup()
        if self.send_buffer:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, self.send_buffer)

    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def log_message(self, *args):
        pass

    def request_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def address(self):
        return address_of(self.server)

    def reply(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass  # the app stopped reading: it left the picture, or its cap was reached


def start(handler):
    """Serves with `handler` (a Handler) on a free loopback port until shut down."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def address_of(server):
    return f"http://127.0.0.1:{server.server_address[1]}"


def settings_for(address):
    """A home's settings.json: the sites, the content and community servers and the online
    configuration at `address`; the videos, ads and token checks at a closed port."""
    settings = {key: address for key in
                ("official_site_url", "news_site_url", "content_server_url",
                 "community_server_url", "online_config_url")}
    for key in ("video_api_url", "baidu_ad_url", "qq_ad_url", "community_token_verify_url"):
        settings[key] = "http://127.0.0.1:9"
    return settings


def option(name, default=None):
    return sys.argv[sys.argv.index(name) + 1] if name in sys.argv else default
