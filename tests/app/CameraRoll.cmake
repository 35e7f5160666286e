# Puts the pictures PHOTOS names (a pattern) into the camera roll of the app home at HOME_DIR,
# dated a second apart in name order, so the albums list them the same way every run. Nothing
# when PHOTOS is not given.
if(PHOTOS)
  file(GLOB photos ${PHOTOS})
  list(SORT photos)
  file(MAKE_DIRECTORY ${HOME_DIR}/Photos)
  set(second 1600000000)
  foreach(photo ${photos})
    get_filename_component(name ${photo} NAME)
    file(COPY ${photo} DESTINATION ${HOME_DIR}/Photos)
    execute_process(COMMAND touch -d @${second} ${HOME_DIR}/Photos/${name})
    math(EXPR second "${second} + 1")
  endforeach()
endif()
