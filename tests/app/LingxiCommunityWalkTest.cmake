# Runs lingxi headless over a fresh home through the walk of a player in the community: a post
# of the app's own list opens in its detail, the first like asks for a login, then a comment and
# a reply show in the list. Outside addresses point at a closed loopback port.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home> -DSCRIPT=<walk>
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
  COMMAND ${LINGXI} --headless --home ${HOME_DIR} --script ${SCRIPT}
  WORKING_DIRECTORY ${HOME_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the walk failed (${status}):\n${output}")
endif()
