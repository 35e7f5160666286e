# Runs lingxi headless over a fresh home through a script of a player's walk in the community
# (community_walk.lingxi, post_walk.lingxi). Outside addresses point at a closed loopback port.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home> -DSCRIPT=<walk>, and
# optionally -DPHOTOS=<pattern of pictures> to put in the camera roll first and
# -DRESTART_SCRIPT=<walk> for a second launch over the same home afterwards (a restart).
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CameraRoll.cmake)
foreach(walk ${SCRIPT} ${RESTART_SCRIPT})
  execute_process(
    COMMAND ${LINGXI} --headless --home ${HOME_DIR} --script ${walk}
    WORKING_DIRECTORY ${HOME_DIR}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the walk ${walk} failed (${status}):\n${output}")
  endif()
endforeach()
