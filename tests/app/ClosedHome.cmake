# A fresh app home at HOME_DIR whose outside addresses all point at a closed loopback port, so
# the application makes its fetches without leaving the machine.
file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR})
set(closed "http://127.0.0.1:9/")
file(WRITE ${HOME_DIR}/settings.json "{
  \"online_config_url\": \"${closed}\",
  \"official_site_url\": \"${closed}\",
  \"news_site_url\": \"${closed}\",
  \"video_api_url\": \"${closed}\",
  \"video_client_id\": \"0123456789abcdef\",
  \"content_server_url\": \"${closed}\",
  \"weibo_redirect_url\": \"${closed}\",
  \"qq_page_url\": \"${closed}\"
}
")

