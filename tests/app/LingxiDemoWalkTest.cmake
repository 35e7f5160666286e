# Runs lingxi's gallery (--demo) headless over a fresh home through a walk of its app pages: the
# screens that no tab of the application opens (the community home and what it leads to).
# Outside addresses point at a closed loopback port.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home> -DSCRIPT=<walk>, and
# optionally -DPHOTOS=<pattern of pictures> to put in the camera roll first.
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CameraRoll.cmake)
execute_process(
  COMMAND ${LINGXI} --demo --headless --home ${HOME_DIR} --script ${SCRIPT}
  WORKING_DIRECTORY ${HOME_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the walk failed (${status}):\n${output}")
endif()
