# Compiles the help file from help/: run as `cmake -P` with SRC (the sources),
# WORK (a scratch folder), OUT (the .chm to make) and CHMCMD, ICONV set.
# The sources are UTF-8; the help viewer reads the contents file and the pages
# in the project's code page, so they are handed to the compiler as Shift_JIS.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB sources "${SRC}/*")
foreach(src ${sources})
  get_filename_component(name "${src}" NAME)
  if(name MATCHES "\\.(html|hhc|hhp)$")
    file(READ "${src}" text)
    string(REPLACE "charset=utf-8" "charset=Shift_JIS" text "${text}")
    file(WRITE "${WORK}/${name}.utf8" "${text}")
    execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP932
                    INPUT_FILE "${WORK}/${name}.utf8" OUTPUT_FILE "${WORK}/${name}"
                    RESULT_VARIABLE rc)
    file(REMOVE "${WORK}/${name}.utf8")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "help: ${name} holds a character that Shift_JIS cannot hold")
    endif()
  else()
    file(COPY "${src}" DESTINATION "${WORK}")
  endif()
endforeach()
execute_process(COMMAND "${CHMCMD}" Kovrin.hhp WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/Kovrin.chm")
  message(FATAL_ERROR "help: chmcmd failed (${rc}):\n${out}")
endif()
file(COPY_FILE "${WORK}/Kovrin.chm" "${OUT}")
