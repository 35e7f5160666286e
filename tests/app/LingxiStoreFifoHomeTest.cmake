# Runs lingxi headless over a home whose community stores are in use, where another program
# left a FIFO, which no program writes, at the journal's name of one store: the client's, then
# the backend's. SQLite looks for a journal to play back as it opens a store in use, so the FIFO
# would hold the opening for good. The launch and a walk into the community must each end 0,
# the walk finding the screen's word that the community's data cannot be opened; a run still
# going after a minute is killed and fails the test.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home>
#            -DFIRST=<walk that puts the stores in use> -DSCRIPT=<walk over the FIFO>
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
function(run_lingxi what)
  execute_process(
    COMMAND ${LINGXI} --headless --home ${HOME_DIR} ${ARGN}
    WORKING_DIRECTORY ${HOME_DIR}
    TIMEOUT 60
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} ended with ${status}:\n${output}")
  endif()
endfunction()
run_lingxi("the first walk" --script ${FIRST})
foreach(store client backend)
  set(journal ${HOME_DIR}/community/${store}.sqlite-journal)
  execute_process(COMMAND mkfifo ${journal} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${journal} failed")
  endif()
  run_lingxi("the launch over a FIFO at ${store}.sqlite-journal"
    --screenshot ${HOME_DIR}/${store}-screen.png)
  run_lingxi("the walk over a FIFO at ${store}.sqlite-journal" --script ${SCRIPT})
  file(REMOVE ${journal})
endforeach()
