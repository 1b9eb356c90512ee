# Globs a module's sources (subfolders included) so new files need no edit here.
function(vorna_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.rc)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# One ctest test per test program; its cases run inside it. Programs whose
# name ends in WindowTest make windows: they start from the window harness's
# main and run through scripts/window-run, in one of the build's window
# lanes (a Wine prefix and a virtual display each), as many lanes as
# processors. They spend most of their time waiting on their windows, so
# each counts as one processor.
# WRAPPER names a script that runs the Wine command line given to it, for
# programs that need servers of the host started around them (around the
# virtual display, for a window program).
function(vorna_add_test name)
  cmake_parse_arguments(T "" "WRAPPER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vorna_precompile(${name})
  if(name MATCHES "WindowTest$")
    target_link_libraries(${name} PRIVATE ${T_LIBS} vorna_window_main)
    add_test(NAME ${name} COMMAND ${T_WRAPPER} ${CMAKE_SOURCE_DIR}/scripts/window-run $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS window)
    set(fixtures wineprefix windowlanes)
  else()
    set(fixtures wineprefix)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vorna_test_support GTest::gmock_main)
    if(T_WRAPPER)
      add_test(NAME ${name} COMMAND ${T_WRAPPER} ${CMAKE_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${name}>)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
  endif()
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED "${fixtures}"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    ENVIRONMENT "VORNA_BUILD=${CMAKE_BINARY_DIR};VORNA_SOURCE=${CMAKE_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()

# Nearly every source parses the Windows headers and the same few standard
# ones, about half of its compile time: they are parsed once, into one
# precompiled header that every module and test program reuses, and once
# more with the framework, for the modules of windows. Two donors hold
# them, so the build keeps two of these large files, not one per module.
set(VORNA_PCH_HEADERS <windows.h> <commctrl.h> <string> <vector> <map> <list> <deque> <memory> <functional>
    <algorithm> <cstring> <cstdint>)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/pch/donor.cpp)
  file(WRITE ${CMAKE_BINARY_DIR}/pch/donor.cpp "// Compiled for its precompiled header only.\n")
endif()
foreach(donor vorna_pch vorna_pch_afx)
  add_library(${donor} STATIC ${CMAKE_BINARY_DIR}/pch/donor.cpp)
  target_include_directories(${donor} PRIVATE ${CMAKE_SOURCE_DIR})
  set(headers ${VORNA_PCH_HEADERS})
  if(donor STREQUAL vorna_pch_afx)
    list(APPEND headers ${CMAKE_SOURCE_DIR}/Platform/Afx/Afx.h)
  endif()
  foreach(h ${headers})
    target_precompile_headers(${donor} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
endforeach()

# AFX: the framework too, for modules that link the shared framework.
function(vorna_precompile target)
  cmake_parse_arguments(P "AFX" "" "" ${ARGN})
  if(P_AFX)
    target_precompile_headers(${target} REUSE_FROM vorna_pch_afx)
  else()
    target_precompile_headers(${target} REUSE_FROM vorna_pch)
  endif()
endfunction()
