# Runs lingxi headless over a fresh home whose outside addresses all point at a closed loopback
# port, so launch makes its fetches without leaving the machine. The process must exit 0: in a
# sanitizer build a leak report at exit fails it.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home>
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
execute_process(
  COMMAND ${LINGXI} --headless --home ${HOME_DIR} --screenshot ${HOME_DIR}/screen.png
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lingxi exited with ${status}:\n${output}")
endif()
