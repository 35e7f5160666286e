# Runs ./run.sh from a folder of its own, with the program already built (LINGXI_RUN_PROGRAM
# skips the installation and the build), and relative paths for every path option: the files
# must be read and written in that folder, not in the checkout, and the screenshot named.
# Arguments: -DRUN_SH=<run.sh> -DLINGXI=<program> -DWORK_DIR=<folder to run from>
file(REMOVE_RECURSE ${WORK_DIR})
set(HOME_DIR ${WORK_DIR}/home)
include(${CMAKE_CURRENT_LIST_DIR}/ClosedHome.cmake)
file(WRITE ${WORK_DIR}/here.lingxi "expect \"英雄\"\nscreenshot from-script.png\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LINGXI_RUN_PROGRAM=${LINGXI}
          ${RUN_SH} --home home --screenshot rel.png --dump-tree tree.txt --script here.lingxi
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "run.sh exited with ${status}:\n${output}")
endif()
foreach(file rel.png tree.txt from-script.png home/settings.json)
  if(NOT EXISTS ${WORK_DIR}/${file})
    message(FATAL_ERROR "${file} is not in the folder run.sh was started from:\n${output}")
  endif()
endforeach()
if(NOT output MATCHES "wrote the first screen to rel\\.png")
  message(FATAL_ERROR "run.sh did not say which file it wrote:\n${output}")
endif()
