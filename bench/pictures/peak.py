#!/usr/bin/env python3
"""The app's peak memory, CPU and time where outside pictures show: ordinary photos, picture
bombs, and many large pictures at once.

    bench/pictures/peak.py build/release/lingxi all [--jobs N] [--only TEXT] [--out DIR]
    bench/pictures/peak.py build/release/lingxi WALK [PICTURE] [--out DIR]
    bench/pictures/peak.py build/release/lingxi WALK [--jpeg] [--side N]
    bench/pictures/peak.py build/release/lingxi WALK [PICTURE] --pairs N

Every row names the heap rules it ran with (`--heap app`, the default, or `glibc`):

    app     the app's own (HeapSettings: one arena, each block of 1 MiB or more a mapping
            of its own, given back when freed; a progressive JPEG's coefficients from
            mappings kept while decodes follow one another, DecodeMappings), and any MALLOC_*
            or GLIBC_TUNABLES of the environment the benchmark runs in, which the app leaves
            alone
    glibc   the same program with glibc's own thresholds: glibc_heap.c, preloaded, makes the
            app's mallopt(M_MMAP_THRESHOLD), mallopt(M_TRIM_THRESHOLD) and malloc_trim do
            nothing (built with `cc` once a run)

`--link BYTES_PER_SECOND` sends every picture body over one link they all share (a phone's
mobile link: each transfer's pace is the link's divided among those at once) in place of each
connection's own pace; each row says which, and counts the most picture transfers at once, the
most times one address was asked, and the bytes sent of an address past its body (received
twice).

`--pairs N` runs one walk N times under each, interleaved (each pair's two walks side by side,
so both see the same load on a shared machine), and ends with the CPU of each pair's app walk
over its glibc walk, their median, and the highest peak and resident set after of each.

`all` runs every walk of the table below, `--jobs` at a time (2 by default; each walk's CPU and
peak are its own), and prints one row a walk: its status (0 when every `expect` held, the look of
its picture included; a walk still running after 10 minutes is stopped with SIGINT and says so),
what its picture should do there (shows, shows grey, refused: and why), wall time, CPU time
(user + system), maximum resident set, and the pictures asked for (downloads, at how many
addresses). `--only TEXT` keeps the rows whose walk or picture contains TEXT. One walk alone
prints the same row. Without PICTURE a walk serves the PNG bomb (`--jpeg`: the JPEG bomb,
`--side N`: N x N; a side other than 8192 has no look to check).

Each walk ends by looking at a picture it served on its last screen (`expect-pixel`, added to
the walk's script): a photo shows its band (pictures.BAND), a bomb decoded shrunk its grey, and
a refused picture leaves its view's look for a picture that will not come (the box of a missing
picture saying why, in an article and in the lists' image views), so a picture that does not
show, or shows on its side, fails its walk, and a refusal is one only where the table expects
it. A picture that failed (`drip`; an HTML body in 秀秀, which takes image types only) leaves
the same box, saying 图片加载失败, in an article and in 秀秀. The box looks the same whatever
it says: where a view says why in a text of its own (秀秀, the guide and news lists) the walk
also expects the word the table names (`expect`), so 图片过大, 图片无法显示 and 图片加载失败
are told apart; an article's box is drawn by its page, whose words the walk cannot read, and
the skin's card says none.

A loopback server answers every outside address of a fresh home (settings.json) and names the
picture, at an address of its own for each use, wherever a picture goes. The walks (WALK.lingxi,
headless, run in DIR: its screenshot lands there; a folder of its own by default, removed after):

    show        一起玩, 秀秀: 20 posts, each with three pictures and an avatar (two pages of 10)
    guides      攻略: a list page of 30 thumbnails, scrolled to its end
    article     攻略, then the first guide: an article with 8 <img>
    news        攻略, 新闻: a list page of 20 thumbnails, scrolled to its end
    skin        the heroes' 皮肤 page, the first skin in the photo browser
    picker      the post editor's album: the photo picked, then posted (the community in the app)
    padded      秀秀 as `show`, 25 posts: 100 pictures padded to 9.5 MB (the community's cap is 10)
    article150  攻略, then a guide of 150 <img>, read to its end
    article100  as article150, with 100 pictures
    mixed       攻略's list page to its end, then its last guide: an article of 6 <img> read to
                its end, then back out of both to 视频
    kinds       攻略, then the first guide: an article of 4 <img> read to its end (with
                `photo-and-long`: a long picture and a photo, twice)
    slow        攻略, then a guide of one <img> sent at 100 KB/s (a slow mobile link)
    drip        the same sent at a byte a second: the picture ends, the article stays readable
    lengthless  攻略: a list page of 12 whose first two thumbnails come without a length at
                1.1 KB/s (just over the stall pace); looked at 25 s in, the other thumbnails
                on screen show (`control`: the same list without the slow two)
    leave       攻略: a list page of 30 thumbnails of 6 MB at 50 KB/s, left after 6 s for the
                first guide, whose photo comes at 100 KB/s; looked at 45 s after it opened
    article40   攻略, then a guide of 40 <img>, its top one looked at 45 s after it opened
    show45      一起玩, 秀秀: as `show`, its first tile looked at unscrolled 45 s after it opened
    article12   攻略, then a guide of twelve <img> at 200 KB/s each, looked at after 90 s: no
                address asked twice (with `photo-6mb`, a body budget's worth and more)
    zoom        一起玩, 秀秀: the first post's first picture in the viewer, zoomed 4x
    gzipped     as `guides`, each picture sent gzip-compressed (`photo-15mb`: 15 MB each that
                come as a few hundred kilobytes)

The walks of a mobile link, each with `--link`: `article40` and `leave` at 150000 and
`show45` at 100000 bytes a second.

The pictures (made by pictures.py, once a run):

    photo-progressive    4032 x 3024 progressive JPEG at 4:2:0 (a phone's photo)
    photo-444            3000 x 2000 progressive JPEG at 4:4:4
    photo-png            4032 x 3024 PNG
    screenshot-4k        3840 x 2160 PNG
    long-png             1080 x 12000 PNG (a long guide picture)
    long-jpeg            1080 x 20000 baseline JPEG (a longer one)
    cmyk                 1200 x 750 CMYK (Adobe YCCK) JPEG
    portrait-exif        4032 x 3024 JPEG with EXIF orientation 6 (a phone held upright)
    png-bomb             PNG 8192 x 8192, grey (64 KB; 256 MiB of pixels)
    png-interlaced       the same, Adam7 interlaced
    png-16bit            the same, 16 bits a sample
    png-palette          the same, one colour of a palette
    png-46341            a PNG header of 46341 x 46341 (2^31 pixels)
    png-1x100000000      a PNG header of 1 x 100,000,000
    jpeg-bomb            baseline JPEG 8192 x 8192, grey (128 KB)
    jpeg-65500           baseline JPEG header of 65500 x 65500
    jpeg-progressive     progressive JPEG 8192 x 8192 in full colour (384 MiB of coefficients)
    jpeg-arithmetic      arithmetic-coded JPEG 8192 x 8192
    jpeg-cut             baseline JPEG 8192 x 8192 cut after its header
    gif, webp, html      bodies that are no PNG or JPEG
    png-ztxt             64 x 64 PNG after 640 zTXt chunks each inflating to 7.9 MB (4.9 MB)
    png-itxt             the same with iTXt chunks
    jpeg-scans           progressive grey JPEG 3968 x 3968 of 704 scans over every block
    photo-padded         1600 x 1200 JPEG padded to 9.5 MB
    photos-mixed         six progressive photos of 4.4 to 19.7 MP at 4:4:4, 4:2:2 and 4:2:0,
                         a list's neighbours and an article's pictures each of another kind
    photo-and-long       long-jpeg and a 3648 x 2736 progressive JPEG at 4:2:0 (10 MP), by
                         turns
    photo-2.5mb          1600 x 1200 JPEG padded to 2.5 MB (the slow link's photo)
    photo-6mb            the same padded to 6 MB (`leave`'s thumbnails)
    photo-0.8mb          the same padded to 0.8 MB
    photo-small          400 x 300 JPEG (`article12`'s thumbnails)
    photo-15mb           1600 x 1200 JPEG padded to 15 MB (`gzipped`)
    photo-20mp           5472 x 3648 progressive JPEG at 4:2:0 (zoomed, no sharper copy fits)

Where a walk leaves its lists (`mixed`), its row also says what the process held after: its
resident set once it is out of them, after `wait 3`.
"""
import concurrent.futures
import gzip
import statistics
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import loopback
import pictures

PHOTOS = {
    "photo-progressive": lambda: pictures.jpeg(4032, 3024, progressive=True),
    "photo-444": lambda: pictures.jpeg(3000, 2000, progressive=True, sampling="444"),
    "photo-png": lambda: pictures.png(4032, 3024),
    "screenshot-4k": lambda: pictures.png(3840, 2160),
    "long-png": lambda: pictures.png(1080, 12000),
    "long-jpeg": lambda: pictures.jpeg(1080, 20000),
    "cmyk": lambda: pictures.jpeg(1200, 750, cmyk=True),
    "portrait-exif": lambda: pictures.with_exif_orientation(
        pictures.jpeg(4032, 3024, band_side="left"), 6),
}
BOMBS = {
    "png-bomb": lambda: pictures.png_bomb(8192, 8192),
    "png-interlaced": lambda: pictures.png_bomb(8192, 8192, interlace=1),
    "png-16bit": lambda: pictures.png_bomb(8192, 8192, depth=16),
    "png-palette": lambda: pictures.png_bomb(8192, 8192, colour=3),
    "png-46341": lambda: pictures.png_claiming(46341, 46341),
    "png-1x100000000": lambda: pictures.png_claiming(1, 100_000_000),
    "jpeg-bomb": lambda: pictures.jpeg_bomb(8192, 8192),
    "jpeg-65500": lambda: pictures.jpeg_bomb(65500, 65500, scan_bytes=128 * 1024),
    "jpeg-progressive": lambda: pictures.progressive_bomb(8192, 8192),
    "jpeg-arithmetic": lambda: pictures.arithmetic_bomb(8192, 8192),
    "jpeg-cut": lambda: pictures.jpeg_bomb(8192, 8192, scan_bytes=0),
    "gif": lambda: b"GIF89a" + bytes([0, 32, 0, 32, 0x80, 0, 0]) + bytes(64 * 1024),
    "webp": lambda: b"RIFF\x00\x00\x01\x00WEBPVP8 " + bytes(64 * 1024),
    "html": lambda: b"<html><body>" + b"<p>not found</p>" * 1000 + b"</body></html>",
    "png-ztxt": lambda: pictures.png_text_bomb(640),
    "png-itxt": lambda: pictures.png_text_bomb(640, kind=b"iTXt"),
    "jpeg-scans": lambda: pictures.many_scans_bomb(),
}
LARGE = {
    "photo-padded": lambda: pictures.padded(pictures.jpeg(1600, 1200), 9_500_000),
    "photo-2.5mb": lambda: pictures.padded(pictures.jpeg(1600, 1200), 2_500_000),
    "photo-6mb": lambda: pictures.padded(pictures.jpeg(1600, 1200), 6_000_000),
    "photo-0.8mb": lambda: pictures.padded(pictures.jpeg(1600, 1200), 800_000),
    "photo-small": lambda: pictures.jpeg(400, 300),
    "photo-15mb": lambda: pictures.padded(pictures.jpeg(1600, 1200), 15_000_000),
    "photo-20mp": lambda: pictures.jpeg(5472, 3648, progressive=True),
}
MIXES = {
    "photos-mixed": lambda: [
        pictures.jpeg(2560, 1720, progressive=True, sampling="444"),
        pictures.jpeg(3264, 2448, progressive=True, sampling="422"),
        pictures.jpeg(3456, 2592, progressive=True, sampling="444"),
        pictures.jpeg(4032, 3024, progressive=True, sampling="420"),
        pictures.jpeg(4000, 3000, progressive=True, sampling="422"),
        pictures.jpeg(5120, 3840, progressive=True, sampling="420"),
    ],
    "photo-and-long": lambda: [
        pictures.jpeg(1080, 20000),
        pictures.jpeg(3648, 2736, progressive=True, sampling="420"),
    ],
}
MAKERS = {**PHOTOS, **BOMBS, **LARGE, **MIXES}

# What each picture does wherever it is shown (a photo shows): a bomb decoded shrunk shows its
# grey; a refused one is named by what an article's box says.
SHOWS = "shows"
SMALL = "shows, 64 x 64"
GREY = "shows grey"
NOISE = "shows noise"
TOO_LARGE = "refused: 图片过大"
NOT_A_PICTURE = "refused: 图片无法显示"
FAILED = "failed: 图片加载失败"
OUTCOMES = {
    "png-bomb": TOO_LARGE, "png-interlaced": TOO_LARGE, "png-16bit": TOO_LARGE,
    "png-palette": TOO_LARGE, "png-46341": TOO_LARGE, "png-1x100000000": TOO_LARGE,
    "jpeg-bomb": GREY, "jpeg-65500": TOO_LARGE, "jpeg-progressive": TOO_LARGE,
    "jpeg-arithmetic": NOISE, "jpeg-cut": GREY, "gif": NOT_A_PICTURE, "webp": NOT_A_PICTURE,
    "html": NOT_A_PICTURE, "png-ztxt": SMALL, "png-itxt": SMALL, "jpeg-scans": TOO_LARGE,
}
# Where each walk's last screen shows a picture it served (window points): in the band of a
# photo, which covers the top half of the picture and of its centre square, and in the right
# half, where a photo on its side has none.
PICTURE_AT = {
    "show": (140, 436), "padded": (140, 436), "guides": (355, 525), "news": (350, 528),
    "gzipped": (355, 525), "zoom": (187, 200),
    "skin": (280, 300), "picker": (140, 120), "article": (280, 100), "article150": (280, 400),
    "article100": (280, 180), "mixed": (280, 100), "kinds": (280, 400), "slow": (280, 100),
    "leave": (280, 100), "article40": (280, 100), "article12": (280, 100),
    "show45": (110, 130),
}
# The thumbnails on the screen of a list looked at unscrolled, past its slow ones: each must
# show (`lengthless`, `control`).
THUMBNAILS_AT = {"lengthless": ((337, 197), (337, 267), (337, 337), (337, 407))}
# Where a refused picture leaves its view's look on the walk's last screen, and that look: the
# box of a missing picture (an article's, where a picture narrower than the page shows too, and
# the lists' image views'), the skin's own card.
BOX_LOOK = (243, 243, 243)
REFUSED_AT = {
    "show": ((110, 436), BOX_LOOK), "guides": ((352, 541), BOX_LOOK),
    "news": ((350, 541), BOX_LOOK), "skin": ((187, 300), (137, 36, 54)),
    "article": ((60, 200), BOX_LOOK),
}
# The same for a picture whose download failed: the box in 秀秀 (the community takes image
# types only, so an HTML body fails there) and in an article.
FAILED_AT = {"show": ((110, 436), BOX_LOOK), "drip": ((60, 200), BOX_LOOK)}
# The walks whose last screen says why a picture did not come in a view's own text (the box of
# a list's image view or a 秀秀 tile): the box's look is the same whatever it says, so their
# rows read the word too. An article's box is drawn by its page, which has no text of its own
# to read, and the skin's card says no word: their rows check the look alone.
SAYS_WHY = ("show", "guides", "news")
GREY_LOOK = (128, 128, 128)

WALKS = ("show", "guides", "article", "news", "skin", "picker", "padded", "article150",
         "article100", "mixed", "kinds", "slow", "drip", "lengthless", "control", "leave",
         "article40", "show45", "article12", "gzipped", "zoom")
# What a walk adds after its look is checked to leave its lists, and the screenshot that marks
# the moment its resident set is read (the app still running, in the `wait` after it).
LEAVE = {
    "mixed": 'tap-at 20 22\nwait 2\ntap "视频"\nwait 3\nscreenshot left.png\nwait 3\n',
}
LEFT_MARK = "left.png"
# The bytes a second each picture of a walk on a slow link is sent at.
PACE = {"slow": 100_000, "drip": 1, "leave": 100_000, "article12": 200_000}
# Pictures of a walk sent otherwise, by the start of their path: their pace and whether their
# length is said.
PACED = {
    "lengthless": {"/bomb/gl0.": (1_100, False), "/bomb/gl1.": (1_100, False)},
    "leave": {"/bomb/gl": (50_000, True)},
}
# The walks whose pictures are sent gzip-compressed (Content-Encoding: gzip).
GZIPPED = ("gzipped",)
# The walks in which an address asked twice fails the row: a body is never asked again for want
# of room.
ASKED_ONCE = ("article12",)
# A walk's list thumbnails, where they are not its picture.
THUMBNAIL = {"leave": "photo-6mb", "article12": "photo-small"}
# The guides a walk's list page names (30 otherwise).
GUIDES = {"lengthless": 12, "control": 12}
# The walks of `all`: every photo where a player meets it, every bomb where the lists and
# articles meet it (and the two first bombs everywhere), and the large pictures of many.
TABLE = ([(walk, photo) for photo in PHOTOS for walk in ("show", "guides", "article", "picker")]
         + [(walk, bomb) for bomb in BOMBS for walk in ("show", "guides", "article")]
         + [(walk, bomb) for bomb in ("png-bomb", "jpeg-bomb") for walk in ("news", "skin")]
         + [("padded", "photo-padded"), ("article150", "jpeg-bomb"),
            ("article100", "portrait-exif")]
         + [(walk, "photos-mixed") for walk in ("show", "guides", "mixed")]
         + [("kinds", "photo-and-long")]
         + [("slow", "photo-2.5mb"), ("drip", "photo-2.5mb")]
         + [("lengthless", "photo-progressive"), ("control", "photo-progressive"),
            ("leave", "photo-2.5mb")]
         + [("article40", "photo-0.8mb"), ("show45", "photo-0.8mb"), ("article12", "photo-6mb")]
         + [("gzipped", "photo-15mb"), ("zoom", "photo-progressive")])
TIMEOUT_SECONDS = 600
HEAPS = ("app", "glibc")
_made = {}
_made_lock = threading.Lock()


def made(name):
    with _made_lock:
        if name not in _made:
            _made[name] = MAKERS[name]()
        return _made[name]


_shim = None
_shim_lock = threading.Lock()


def glibc_heap_shim():
    """glibc_heap.c built into a library of this run's own."""
    global _shim
    with _shim_lock:
        if _shim is None:
            here = os.path.dirname(os.path.realpath(__file__))
            library = os.path.join(tempfile.mkdtemp(prefix="lingxi-glibc-heap-"), "glibc_heap.so")
            subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", library,
                            os.path.join(here, "glibc_heap.c"), "-ldl"], check=True)
            _shim = library
        return _shim


def heap_environment(heap):
    """The environment a walk runs in under `heap`'s rules."""
    environment = dict(os.environ)
    if heap == "glibc":
        preload = environment.get("LD_PRELOAD")
        environment["LD_PRELOAD"] = glibc_heap_shim() + (f":{preload}" if preload else "")
    return environment


def heap_name(heap):
    """The heap rules a row ran with, the user's own settings of glibc's among them."""
    own = sorted(key for key in os.environ
                 if key.startswith("MALLOC_") or key == "GLIBC_TUNABLES")
    return heap + "".join(f", {key}={os.environ[key]}" for key in own)


def content_type(data):
    if data.startswith(b"\x89PNG"):
        return "image/png"
    if data.startswith(b"\xFF\xD8"):
        return "image/jpeg"
    if data.startswith(b"GIF"):
        return "image/gif"
    if data.startswith(b"RIFF"):
        return "image/webp"
    return "text/html"


def find(value, key):
    """The first `key` anywhere in a JSON value."""
    if isinstance(value, dict):
        if key in value:
            return value[key]
        value = list(value.values())
    if isinstance(value, list):
        for item in value:
            found = find(item, key)
            if found is not None:
                return found
    return None


def extension(data):
    if isinstance(data, list):
        data = data[0]
    return "png" if data.startswith(b"\x89PNG") else "jpg"


def served(picture, path):
    """The picture at `path`: of a mix, the one the numbers in the address pick, so that a
    list's neighbours, a post's pictures and an article's are of different kinds."""
    if isinstance(picture, bytes):
        return picture
    return picture[sum(int(n) for n in re.findall(r"\d+", path)) % len(picture)]


def feeds(address, ext, posts, start, count):
    items = []
    for i in range(start, min(posts, start + count)):
        def urls(kind):
            url = f"{address}/bomb/{kind}{i}.{ext}"
            return {"small": url, "middle": url, "large": url}
        user = {"id": f"u{i}", "name": f"玩家{i}", "icon_url": urls("avatar"), "gender": 1}
        items.append({"id": f"f{i}", "text": f"第{i}条秀秀", "title": "", "creator": user,
                      "image_urls": [urls(f"p{k}-") for k in range(3)], "create_time": 1700000000,
                      "type": 0, "media_type": 1, "status": 0})
    end = start + len(items)
    return {"ok": True, "data": {"items": items},
            "page": {"has_next": end < posts, "cursor": str(end), "visitor_can_read_more": True},
            "server_time": 1700000000000}


def guide_page(address, ext, count=30):
    item = ('<li><a href="{a}/article/{i}.shtml"><img src="{a}/bomb/gl{i}.{e}">'
            '<p class="title-text-color">攻略{i}</p>&nbsp;<span>01-0{d}</span></a></li>')
    return "<ul>" + "".join(item.format(a=address, i=i, e=ext, d=i % 9 + 1)
                            for i in range(count)) + "</ul>"


def news_page(address, ext):
    item = ('<li><a href="{a}/news/{i}.html"><img src="{a}/bomb/news{i}.{e}" alt="新闻{i}"></a>'
            '<span class="meta-time">01-0{d}</span></li>')
    return "<ul>" + "".join(item.format(a=address, i=i, e=ext, d=i % 9 + 1)
                            for i in range(20)) + "</ul>"


def article(address, ext, count):
    pictures_html = "".join(f'<h1>第{i}张</h1><p><img src="{address}/bomb/article{i}.{ext}"></p>'
                            for i in range(count))
    return (f"<html><head><title>攻略</title></head><body><p>出装思路</p>{pictures_html}"
            "<h1>全文完</h1></body></html>")


def send_paced(wfile, body, pace, sent):
    """The body at `pace` bytes a second, ten pieces a second (one a second when slower), or
    over the shared link (--link) when one is given; `sent` counts the bytes gone out."""
    if LINK:
        for start in range(0, len(body), 4096):
            LINK.send(wfile, body[start:start + 4096])
            sent(len(body[start:start + 4096]))
        return
    piece = max(1, pace // 10)
    for start in range(0, len(body), piece):
        wfile.write(body[start:start + piece])
        wfile.flush()
        sent(len(body[start:start + piece]))
        time.sleep(piece / pace)


# The one link every picture's body draws from (--link BYTES_PER_SECOND), or none: each
# connection at its walk's pace.
LINK = loopback.SharedLink(int(loopback.option("--link"))) if loopback.option("--link") else None


class Transfers:
    """The picture bodies sent: the most at once, and the bytes sent of each address past its
    body's size (received twice)."""

    def __init__(self):
        self.lock = threading.Lock()
        self.now = 0
        self.most = 0
        self.sent = {}
        self.sizes = {}

    def begin(self, path, size):
        with self.lock:
            self.now += 1
            self.most = max(self.most, self.now)
            self.sizes[path] = size

    def end(self):
        with self.lock:
            self.now -= 1

    def count(self, path, bytes_sent):
        with self.lock:
            self.sent[path] = self.sent.get(path, 0) + bytes_sent

    def twice(self):
        with self.lock:
            return sum(max(0, sent - self.sizes[path]) for path, sent in self.sent.items())


def serve(picture, posts, article_pictures, asked, pace=None, paced=None, thumbnail=None,
          guides=30, transfers=None, gzipped=False):
    ext = extension(picture)
    paced = paced or {}

    class Handler(loopback.Handler):
        send_buffer = loopback.SharedLink.SEND_BUFFER if LINK else None

        def answer(self):
            path = self.path.split("?")[0]
            request = self.request_body()
            address = self.address()
            if path.startswith("/bomb/") or path.startswith("/skins/"):
                asked.append(path)
                body = served(thumbnail if thumbnail and path.startswith("/bomb/gl")
                              else picture, path)
                kind = content_type(body)
            elif path == "/api/v1/list":
                try:
                    args = json.loads(request or b"{}")
                except ValueError:
                    args = {}
                count = find(args, "count") or 10
                start = int(find(args, "cursor") or 0)
                body = json.dumps(feeds(address, ext, posts, start, count)).encode()
                kind = "application/json"
            elif path.startswith("/api/v1/"):
                body, kind = b'{"ok":true,"data":{}}', "application/json"
            # One page of each list, the pages after it empty: the list ends after its first
            # page, where the walk looks at its last pictures.
            elif "/list_" in path:
                page = (guide_page(address, ext, guides) if path.endswith("/list_1.shtml")
                        else "<ul></ul>")
                body, kind = page.encode("gb18030"), "text/html; charset=gbk"
            elif path.startswith("/zq/wzlm/Zone/ajax/ArticleListPage"):
                first = self.path.split("?")[-1].startswith("page=1&")
                page = news_page(address, ext) if first else "<ul></ul>"
                body, kind = page.encode(), "text/html; charset=utf-8"
            elif path.startswith("/article/"):
                body = article(address, ext, article_pictures).encode()
                kind = "text/html; charset=utf-8"
            else:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            pace_here, declared = next(
                (sent for start, sent in paced.items() if path.startswith(start)), (pace, True))
            picture_body = path.startswith("/bomb/") or path.startswith("/skins/")
            if gzipped and picture_body:
                body = gzip.compress(body)
            self.send_response(200)
            self.send_header("Content-Type", kind)
            if gzipped and picture_body:
                self.send_header("Content-Encoding", "gzip")
            # Without a length the body ends with the connection (HTTP/1.0).
            if declared:
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if transfers and picture_body:
                transfers.begin(path, len(body))
            try:
                if (pace_here or LINK) and path.startswith("/bomb/"):
                    send_paced(self.wfile, body, pace_here,
                               lambda n: transfers and transfers.count(path, n))
                else:
                    self.wfile.write(body)
                    if transfers and picture_body:
                        transfers.count(path, len(body))
            except OSError:
                pass
            finally:
                if transfers and picture_body:
                    transfers.end()

    return loopback.start(Handler)


def settings_for(walk, address):
    if walk == "picker":
        # The community in the app, so the post goes somewhere; the rest nowhere.
        closed = "http://127.0.0.1:9/"
        return {"online_config_url": closed, "official_site_url": closed,
                "news_site_url": closed, "video_api_url": closed,
                "video_client_id": "0123456789abcdef", "content_server_url": closed,
                "weibo_redirect_url": closed, "qq_page_url": closed}
    return loopback.settings_for(address)


def script_for(walk):
    return {"article100": "article150", "drip": "slow", "control": "lengthless",
            "gzipped": "guides"}.get(walk, walk) + ".lingxi"


def look_check(walk, outcome):
    """The script lines that look at the walk's picture on its last screen, as the outcome
    says it should look, and read the word a refused or failed picture's view says where it
    has one (SAYS_WHY); none for the arithmetic-coded bomb, whose stripes have no colour of
    their own."""
    if outcome == NOISE:
        return ""
    if walk in THUMBNAILS_AT or walk == "control":
        return "".join(f"expect-pixel {x} {y} {pictures.BAND[0]} {pictures.BAND[1]} "
                       f"{pictures.BAND[2]} 32\n" for x, y in THUMBNAILS_AT["lengthless"])
    if outcome in (TOO_LARGE, NOT_A_PICTURE, FAILED):
        (x, y), colour = (FAILED_AT if outcome == FAILED else REFUSED_AT)[walk]
        word = outcome.split(": ", 1)[1]
        says = f'expect "{word}"\n' if walk in SAYS_WHY else ""
        return says + f"expect-pixel {x} {y} {colour[0]} {colour[1]} {colour[2]} 4\n"
    x, y = PICTURE_AT[walk]
    if outcome == SMALL and walk == "article":
        x, y = REFUSED_AT[walk][0]
    colour = GREY_LOOK if outcome == GREY else pictures.BAND
    return f"expect-pixel {x} {y} {colour[0]} {colour[1]} {colour[2]} 32\n"


def walk_script(walk, outcome, folder):
    """The walk's script with the look of its picture checked at its end and the way out of
    its lists, written in the folder; the walk's own where there is neither."""
    here = os.path.dirname(os.path.realpath(__file__))
    script = os.path.join(here, script_for(walk))
    if outcome is None and walk not in LEAVE:
        return script
    with open(script) as file:
        text = file.read()
    checked = os.path.join(folder, "walk.lingxi")
    with open(checked, "w") as file:
        file.write(text + (look_check(walk, outcome) if outcome else "") + LEAVE.get(walk, ""))
    return checked


def resident_once_left(run, mark):
    """The resident set (KiB) of the app, /usr/bin/time's child, read as soon as the walk's
    screenshot `mark` exists; None when the walk ends before."""
    while run.poll() is None:
        if os.path.exists(mark):
            try:
                with open(f"/proc/{run.pid}/task/{run.pid}/children") as file:
                    app = file.read().split()[0]
                with open(f"/proc/{app}/status") as file:
                    for line in file:
                        if line.startswith("VmRSS:"):
                            return int(line.split()[1])
            except (OSError, IndexError):
                return None
        time.sleep(0.05)
    return None


def run_walk(lingxi, walk, picture_name, picture, out=None, heap="app"):
    """One walk under `heap`'s rules: its row of the table, as a dict."""
    posts = 25 if walk == "padded" else 20
    article_pictures = {"article150": 150, "article100": 100, "kinds": 4, "slow": 1, "drip": 1,
                        "leave": 1, "article40": 40, "article12": 12}.get(walk, 8)
    asked = []
    transfers = Transfers()
    thumbnail = made(THUMBNAIL[walk]) if walk in THUMBNAIL else None
    server = serve(picture, posts, article_pictures, asked, PACE.get(walk), PACED.get(walk),
                   thumbnail, GUIDES.get(walk, 30), transfers, walk in GZIPPED)
    address = loopback.address_of(server)
    home = tempfile.mkdtemp(prefix="lingxi-pictures-peak-")
    outcome = OUTCOMES.get(picture_name, SHOWS) if picture_name in MAKERS else None
    if outcome and (walk == "drip" or (walk == "show" and isinstance(picture, bytes)
                                       and content_type(picture) == "text/html")):
        outcome = FAILED
    row = {"walk": walk, "picture": picture_name, "heap": heap_name(heap),
           "link": f"shared {LINK.pace // 1000} KB/s" if LINK else "each connection",
           "bytes": sum(map(len, picture)) if isinstance(picture, list) else len(picture),
           "outcome": outcome or "not checked"}
    try:
        with open(os.path.join(home, "settings.json"), "w") as file:
            json.dump(settings_for(walk, address), file)
        if walk == "picker":
            os.makedirs(os.path.join(home, "Photos"))
            with open(os.path.join(home, "Photos", "photo." + extension(picture)), "wb") as file:
                file.write(picture)
        command = [lingxi, "--headless", "--home", home, "--script",
                   walk_script(walk, outcome, home)]
        mark = os.path.join(out or home, LEFT_MARK)
        if walk in LEAVE and os.path.exists(mark):
            os.remove(mark)
        # A session of its own, so a walk past its time is stopped as a user would (SIGINT,
        # which /usr/bin/time ignores while it waits) and its figures are still printed.
        run = subprocess.Popen(["/usr/bin/time", "-v"] + command, cwd=out or home,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True, env=heap_environment(heap))
        after = {}
        if walk in LEAVE:
            watcher = threading.Thread(
                target=lambda: after.update(resident=resident_once_left(run, mark)))
            watcher.start()
        try:
            _, stderr = run.communicate(timeout=TIMEOUT_SECONDS)
            status = run.returncode
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGINT)
            try:
                _, stderr = run.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(run.pid, signal.SIGKILL)
                _, stderr = run.communicate()
            status = f"stopped at {TIMEOUT_SECONDS} s"
        if walk in LEAVE:
            watcher.join()
            row["after"] = after.get("resident")
        times = {}
        for line in stderr.splitlines():
            for key, label in (("user", "User time (seconds)"), ("system", "System time"),
                               ("peak", "Maximum resident set size"), ("wall", "Elapsed")):
                if label in line:
                    times[key] = line.rsplit(": ", 1)[1].strip()
        row.update(status=status, wall=times.get("wall", "?"),
                   cpu=float(times.get("user", 0)) + float(times.get("system", 0)),
                   peak=int(times.get("peak", 0)), asked=len(asked), addresses=len(set(asked)),
                   most_in_flight=transfers.most,
                   most_asks=max((asked.count(a) for a in set(asked)), default=0),
                   twice=transfers.twice())
        if walk == "picker":
            # The strip's tiles, from the view tree the walk dumps before sending.
            tree = os.path.join(out or home, "picker.tree")
            if os.path.exists(tree):
                with open(tree) as file:
                    row["picked"] = file.read().count("KXComAddedImageCellView")
        if walk in ASKED_ONCE and row["most_asks"] > 1 and status == 0:
            row["status"] = status = f"an address asked {row['most_asks']} times"
        if status != 0:
            row["failure"] = "\n".join(line for line in stderr.splitlines()
                                       if line.startswith("lingxi:"))[-500:]
        return row
    finally:
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


def left(row):
    if "after" not in row:
        return ""
    return f", {row['after'] / 1024:.1f} MiB after" if row["after"] else ", none after"


def print_row(row):
    picked = f", {row['picked']} picked" if "picked" in row else ""
    print(f"| {row['walk']} | {row['picture']} | {row['heap']} | {row['link']} | "
          f"{row['status']} | {row['outcome']} | "
          f"{row['wall']} | "
          f"{row['cpu']:.1f} s | {row['peak'] / 1024:.1f} MiB{left(row)} | "
          f"{row['asked']} at {row['addresses']}{picked} | {row['most_in_flight']} | "
          f"{row['most_asks']} | {row['twice'] / 1e6:.2f} MB |", flush=True)
    if row.get("failure"):
        print("    " + row["failure"].replace("\n", "\n    "), file=sys.stderr)


def run_pairs(lingxi, walk, name, picture, pairs, out):
    """`pairs` walks under each heap's rules, each pair side by side; its exit status."""
    if out:
        sys.exit("--pairs keeps each walk's folder apart: no --out")
    jobs = [heap for _ in range(pairs) for heap in HEAPS]
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(HEAPS)) as pool:
        rows = list(pool.map(lambda heap: run_walk(lingxi, walk, name, picture, None, heap),
                             jobs))
    for row in rows:
        print_row(row)
    ratios = [app["cpu"] / glibc["cpu"] for app, glibc in zip(rows[0::2], rows[1::2])
              if glibc["cpu"]]
    print(f"CPU app / glibc, pair by pair: {', '.join(f'{r:.2f}' for r in ratios)}; "
          f"median {statistics.median(ratios):.2f}")
    for heap in HEAPS:
        mine = [row for row in rows if row["heap"].split(",")[0] == heap]
        afters = [row["after"] / 1024 for row in mine if row.get("after")]
        cpus = ", ".join(f"{row['cpu']:.1f}" for row in mine)
        print(f"{heap}: CPU {cpus} s; highest peak "
              f"{max(row['peak'] for row in mine) / 1024:.1f} MiB"
              + (f", after {', '.join(f'{a:.1f}' for a in afters)} MiB" if afters else ""))
    return 0 if all(row.get("status") == 0 for row in rows) else 1


def main():
    if len(sys.argv) < 3 or (sys.argv[2] != "all" and sys.argv[2] not in WALKS):
        sys.exit(__doc__)
    lingxi = os.path.realpath(sys.argv[1])
    out = os.path.realpath(loopback.option("--out")) if loopback.option("--out") else None
    heap = loopback.option("--heap", "app")
    if heap not in HEAPS:
        sys.exit(__doc__)
    print("| walk | picture | heap | link | status | should | wall | CPU | peak | pictures asked "
          "| most in flight | most asks of an address | received twice |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    if sys.argv[2] != "all":
        named = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] in MAKERS else None
        if named:
            name, picture = named, made(named)
        else:
            side = int(loopback.option("--side", "8192"))
            jpeg = "--jpeg" in sys.argv
            name = f"{'jpeg' if jpeg else 'png'}-bomb"
            name += "" if side == 8192 else f" {side}"
            picture = (pictures.jpeg_bomb(side, side) if jpeg else
                       pictures.png_bomb(side, side))
        if loopback.option("--pairs"):
            pairs = int(loopback.option("--pairs"))
            sys.exit(run_pairs(lingxi, sys.argv[2], name, picture, pairs, out))
        row = run_walk(lingxi, sys.argv[2], name, picture, out, heap)
        print_row(row)
        sys.exit(0 if row.get("status") == 0 else 1)
    only = loopback.option("--only")
    rows = [(walk, name) for walk, name in TABLE if not only or only in walk or only in name]
    jobs = int(loopback.option("--jobs", "2"))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for row in pool.map(
                lambda job: run_walk(lingxi, job[0], job[1], made(job[1]), out, heap), rows):
            print_row(row)
            failed += row.get("status") != 0
    sys.exit(1 if failed else 0)


main()
