#!/bin/sh
# The app's peak memory with a camera roll of picture bombs and many small pictures, opened in
# the post editor's picker and its grid scrolled (picker_walk.lingxi).
#
#     bench/picker/peak.sh build/release/lingxi [BOMBS] [SMALL] [KIND]
#
# KIND "progressive" makes the bombs cut-off progressive JPEGs instead of PNGs (make_album.py).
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
python3 "$here/make_album.py" "$home/Photos" "${2:-12}" "${3:-5000}" "${4:-png}"
cd "$home"
/usr/bin/time -v "$lingxi" --headless --home "$home" --script "$here/picker_walk.lingxi" \
    > "$home/out.txt" 2> "$home/time.txt" || { cat "$home/out.txt" "$home/time.txt"; exit 1; }
grep -E "Maximum resident|Elapsed|User time|System time" "$home/time.txt"
