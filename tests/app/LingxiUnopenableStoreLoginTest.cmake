# Runs lingxi headless over a home where a guest logged in (FIRST), then over the same home with
# a symbolic link at the client store's name, which keeps the store, and so the login, from
# opening: the walk over it (SCRIPT) must find the community's word that its data cannot be
# opened where the player would otherwise see an empty list or a login screen.
# Arguments: -DLINGXI=<program> -DHOME_DIR=<folder to use as the app home>
#            -DFIRST=<walk that logs in> -DSCRIPT=<walk over the link>
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
function(run_walk walk)
  execute_process(
    COMMAND ${LINGXI} --headless --home ${HOME_DIR} --script ${walk}
    WORKING_DIRECTORY ${HOME_DIR}
    TIMEOUT 120
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the walk ${walk} ended with ${status}:\n${output}")
  endif()
endfunction()
run_walk(${FIRST})
set(store ${HOME_DIR}/community/client.sqlite)
file(RENAME ${store} ${HOME_DIR}/outside.sqlite)
file(CREATE_LINK ${HOME_DIR}/outside.sqlite ${store} SYMBOLIC)
run_walk(${SCRIPT})
