# Runs lingxi in a real window through SDL's X11 driver over a fresh home and a script that
# checks what the window shows. Skipped (the output reads "no X display") when no X display
# answers. It starts lingxi as a developer would, with no SDL variables: a sanitizer build chooses
# software rendering itself, so no GL driver, whose memory LeakSanitizer cannot follow once it
# is unloaded, comes into the process.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home> -DSCRIPT=<script>,
# and optionally -DPHOTOS=<pattern of pictures> to put in the camera roll first.
if("$ENV{DISPLAY}" STREQUAL "")
  message("no X display: DISPLAY is not set")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CameraRoll.cmake)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER --unset=SDL_RENDER_DRIVER
          --unset=SDL_FRAMEBUFFER_ACCELERATION
          ${LINGXI} --window --home ${HOME_DIR} --script ${SCRIPT}
  WORKING_DIRECTORY ${HOME_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(output MATCHES "lingxi: no display \\(")
  message("no X display: ${output}")
  return()
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed in a window (${status}):\n${output}")
endif()
