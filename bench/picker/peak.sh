#!/bin/sh
# The app's peak memory with a camera roll of picture bombs and many small pictures, opened in
# the post editor's picker and its grid scrolled (picker_walk.lingxi).
#
#     bench/picker/peak.sh build/release/lingxi [BOMBS] [SMALL] [KIND] [NEAR]
#
# KIND "progressive" makes the bombs cut-off progressive JPEGs instead of PNGs (make_album.py).
# NEAR puts that many photos near the decoding budget (progressive JPEGs of 2800 x 2800 at
# 4:2:0) at the top of the grid; the walk then picks the grid's first nine tiles
# (picker_walk_nine.lingxi) and waits while the post editor decodes their pictures.
# Prints /usr/bin/time's maximum resident set and the walk's wall time.
set -eu
lingxi=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
home=$(mktemp -d /tmp/lingxi-picker-peak-XXXXXX)
trap 'rm -rf "$home"' EXIT
closed="http://127.0.0.1:9/"
cat > "$home/settings.json" <<JSON
{
  "online_config_url": "$closed", "official_site_url": "$closed", "news_site_url": "$closed",
  "video_api_url": "$closed", "video_client_id": "0123456789abcdef",
  "content_server_url": "$closed", "weibo_redirect_url": "$closed", "qq_page_url": "$closed"
}
JSON
near=${5:-0}
walk=picker_walk.lingxi
if [ "$near" -gt 0 ]; then walk=picker_walk_nine.lingxi; fi
python3 "$here/make_album.py" "$home/Photos" "${2:-12}" "${3:-5000}" "${4:-png}" "$near"
cd "$home"
/usr/bin/time -v "$lingxi" --headless --home "$home" --script "$here/$walk" \
    > "$home/out.txt" 2> "$home/time.txt" || { cat "$home/out.txt" "$home/time.txt"; exit 1; }
grep -E "Maximum resident|Elapsed|User time|System time" "$home/time.txt"
