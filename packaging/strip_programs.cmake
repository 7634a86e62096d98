# Install-time part of the packaging: where the install strips, every ELF
# file in SKW_STRIP_DIRS (relative to the install prefix) loses its symbols
# and the sections Debian's own packages go without. Set by the install rule:
# SKW_STRIP (the strip program) and SKW_STRIP_DIRS.
if(NOT CMAKE_INSTALL_DO_STRIP)
  return()
endif()
foreach(dir IN LISTS SKW_STRIP_DIRS)
  file(GLOB files "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}/*")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}" OR IS_DIRECTORY "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND "${SKW_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
endforeach()
