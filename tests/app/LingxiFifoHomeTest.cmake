# Runs lingxi headless over a fresh home with a FIFO, which no program writes, where it reads
# its stored values and appends its analytics. The run must go on as if neither file were there
# and exit 0; one still running after a minute is killed and fails the test.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home>
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
set(fifos ${HOME_DIR}/Library/Preferences/defaults.json ${HOME_DIR}/Library/analytics/events.jsonl)
foreach(fifo IN LISTS fifos)
  get_filename_component(folder ${fifo} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND mkfifo ${fifo} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${fifo} failed")
  endif()
endforeach()
execute_process(
  COMMAND ${LINGXI} --headless --home ${HOME_DIR} --screenshot ${HOME_DIR}/screen.png
  TIMEOUT 60
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lingxi over FIFOs ended with ${status}:\n${output}")
endif()
if(NOT EXISTS ${HOME_DIR}/screen.png)
  message(FATAL_ERROR "lingxi over FIFOs wrote no screenshot:\n${output}")
endif()
