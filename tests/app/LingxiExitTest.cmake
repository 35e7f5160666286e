# Runs lingxi headless over a fresh home whose outside addresses all point at a closed loopback
# port, so launch makes its fetches without leaving the machine. The process must exit 0: in a
# sanitizer build a leak report at exit fails it.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home>
file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR})
set(closed "http://127.0.0.1:9/")
file(WRITE ${HOME_DIR}/settings.json "{
  \"online_config_url\": \"${closed}\",
  \"official_site_url\": \"${closed}\",
  \"news_site_url\": \"${closed}\",
  \"video_api_url\": \"${closed}\",
  \"content_server_url\": \"${closed}\",
  \"weibo_redirect_url\": \"${closed}\",
  \"qq_page_url\": \"${closed}\"
}
")
execute_process(
  COMMAND ${LINGXI} --headless --home ${HOME_DIR} --screenshot ${HOME_DIR}/screen.png
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lingxi exited with ${status}:\n${output}")
endif()
