# delay_import_library(dll out_var): an import library for a system DLL that
# binds its functions at their first call instead of at the program's start,
# from cmake/delayload/<dll>.def (stdcall decorations as the 32-bit import
# libraries spell them; the 64-bit build drops them). A DLL that a program
# seldom needs then costs nothing until it is needed: loading one, and the
# DLLs it brings along, is a noticeable part of a program's start under Wine.
# A function missing from the list fails the link, which names it. Only
# functions whose arguments are integers or pointers belong here: the 64-bit
# binding stub of this binutils keeps the integer argument registers across
# the first call's loading, not the floating-point ones.
function(delay_import_library dll out_var)
  set(source ${CMAKE_SOURCE_DIR}/cmake/delayload/${dll}.def)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  set(extra)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    string(REGEX REPLACE "@[0-9]+" "" text "${text}")
  else()
    set(extra --kill-at)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/delayload)
  set(def ${dir}/${dll}.def)
  set(lib ${dir}/libdelay_${dll}.a)
  set(old "")
  if(EXISTS ${def})
    file(READ ${def} old)
  endif()
  if(NOT old STREQUAL text OR NOT EXISTS ${lib})
    file(WRITE ${def} "${text}")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --output-delaylib ${lib} --dllname ${dll}.dll ${extra}
                    RESULT_VARIABLE failed ERROR_VARIABLE message)
    if(failed)
      message(FATAL_ERROR "dlltool could not make the delay-load library for ${dll}: ${message}")
    endif()
  endif()
  set(${out_var} ${lib} PARENT_SCOPE)
endfunction()
