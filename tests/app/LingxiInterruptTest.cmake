# Runs lingxi with a script that waits ten minutes, headless or in a real window through SDL's
# X11 driver, sends it SIGINT once the script is under way, and expects it to stop within ten
# seconds, say so and exit 130. The window run is skipped (the output reads "no X display") when
# no X display answers.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home> -DSCRIPT=<script that
# writes script-started.png in the current folder, then waits> -DWINDOW=<ON for a window run>.
if(WINDOW)
  if("$ENV{DISPLAY}" STREQUAL "")
    message("no X display: DISPLAY is not set")
    return()
  endif()
  set(host_option --window)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
# The shell starts lingxi ("$@") as a job of its own, as a terminal would (without job control a
# background command starts with SIGINT ignored), waits for the script's mark (or for lingxi to
# end), interrupts it, waits for it to end and prints how it ended.
set(interrupt [=[
set -m
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
"$@" &
pid=$!
tries=0
while [ ! -e script-started.png ] && kill -0 $pid 2>/dev/null && [ $tries -lt 1200 ]; do
  sleep 0.1; tries=$((tries + 1))
done
kill -INT $pid 2>/dev/null
tries=0
while kill -0 $pid 2>/dev/null && [ $tries -lt 100 ]; do
  sleep 0.1; tries=$((tries + 1))
done
if kill -0 $pid 2>/dev/null; then
  kill -KILL $pid
  wait $pid
  echo "lingxi still ran ten seconds after SIGINT"
  exit 0
fi
wait $pid
echo "lingxi exit status $?"
]=])
execute_process(
  COMMAND bash -c "${interrupt}" interrupt
          ${LINGXI} ${host_option} --home ${HOME_DIR} --script ${SCRIPT}
  WORKING_DIRECTORY ${HOME_DIR}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(output MATCHES "lingxi: no display \\(")
  message("no X display: ${output}")
  return()
endif()
if(NOT EXISTS ${HOME_DIR}/script-started.png)
  message(FATAL_ERROR "the script never started:\n${output}")
endif()
if(NOT output MATCHES "lingxi exit status ([0-9]+)")
  message(FATAL_ERROR "lingxi did not stop when interrupted:\n${output}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL 130)
  message(FATAL_ERROR "an interrupted lingxi exited ${CMAKE_MATCH_1}, not 130:\n${output}")
endif()
if(NOT output MATCHES "lingxi: interrupted \\(SIGINT\\)")
  message(FATAL_ERROR "an interrupted lingxi did not say so:\n${output}")
endif()
