# Runs lingxi headless over a fresh home through a script of a player's walk in the community
# (community_walk.lingxi, post_walk.lingxi). Outside addresses point at a closed loopback port.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home> -DSCRIPT=<walk>, and
# optionally -DPHOTOS=<pattern of pictures> to put in the camera roll first.
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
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
execute_process(
  COMMAND ${LINGXI} --headless --home ${HOME_DIR} --script ${SCRIPT}
  WORKING_DIRECTORY ${HOME_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the walk failed (${status}):\n${output}")
endif()
