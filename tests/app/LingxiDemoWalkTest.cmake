# Runs lingxi's gallery (--demo) headless over a fresh home through a walk of its app pages: the
# screens that no tab of the application opens (the community home and what it leads to).
# Outside addresses point at a closed loopback port.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home> -DSCRIPT=<walk>, and
# optionally -DPHOTOS=<pattern of pictures> to put in the camera roll first and
# -DPEAK_KIB=<budget> to hold the walk's peak resident set (/usr/bin/time) to it: the best of
# three walks, each over a fresh home, as the budget is measured (one walk's peak varies by
# about a megabyte with the machine's load).
set(runs 1)
if(PEAK_KIB)
  set(runs 3)
endif()
set(peaks)
foreach(run RANGE 1 ${runs})
  include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/CameraRoll.cmake)
  set(timed)
  if(PEAK_KIB)
    set(timed /usr/bin/time -f %M -o ${HOME_DIR}/peak.txt)
  endif()
  execute_process(
    COMMAND ${timed} ${LINGXI} --demo --headless --home ${HOME_DIR} --script ${SCRIPT}
    WORKING_DIRECTORY ${HOME_DIR}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the walk failed (${status}):\n${output}")
  endif()
  if(NOT PEAK_KIB)
    return()
  endif()
  file(STRINGS ${HOME_DIR}/peak.txt peak REGEX "^[0-9]+$")
  list(APPEND peaks ${peak})
  list(JOIN peaks ", " measured)
  if(peak AND NOT peak GREATER PEAK_KIB)
    message(STATUS "the walk's peaks: ${measured} KiB (budget ${PEAK_KIB} KiB)")
    return()
  endif()
endforeach()
message(FATAL_ERROR "the walk's peaks ${measured} KiB are all over its ${PEAK_KIB} KiB")
