# Compiler and linker settings every target of the suite shares.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Windows 7 is the release floor: the programs import functions that older
# systems lack (K32GetModuleFileNameExW, CompareStringOrdinal, GetTickCount64).
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                        _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)
# Win32 records are zero-filled with `{sizeof rec}`; that is idiom, not a slip.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers
                    -finput-charset=UTF-8 -fexec-charset=UTF-8)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# One .exe that a user can copy anywhere: no MinGW runtime DLLs beside it.
add_link_options(-static -static-libgcc -static-libstdc++ -municode)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c65001")
