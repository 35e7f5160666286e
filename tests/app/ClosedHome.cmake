# A fresh app home at HOME_DIR whose outside addresses all point at a closed loopback port, so
# the application makes its fetches without leaving the machine. With -DPHOTOS=<pattern of
# pictures>, those pictures are put in the camera roll.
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

if(PHOTOS)
  file(GLOB photos ${PHOTOS})
  list(SORT photos)
  file(MAKE_DIRECTORY ${HOME_DIR}/Photos)
  # Dated a second apart in name order, so the albums list them the same way every run.
  set(second 1600000000)
  foreach(photo ${photos})
    get_filename_component(name ${photo} NAME)
    file(COPY ${photo} DESTINATION ${HOME_DIR}/Photos)
    execute_process(COMMAND touch -d @${second} ${HOME_DIR}/Photos/${name})
    math(EXPR second "${second} + 1")
  endforeach()
endif()
