# Globs a module's sources (subfolders included) so new files need no edit here.
function(vorna_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.rc)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# One ctest test per test program; its cases run inside it. Programs whose
# name ends in WindowTest make windows and run under a virtual display, in a
# Wine prefix of their own and one at a time: a prefix's desktop belongs to
# the display of the process that started it, and one started without a
# display refuses every top-level window.
# WRAPPER names a script that runs the Wine command line given to it, for
# programs that need servers of the host started around them (around the
# virtual display, for a window program).
function(vorna_add_test name)
  cmake_parse_arguments(T "" "WRAPPER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vorna_test_support GTest::gmock_main)
  if(name MATCHES "WindowTest$")
    add_test(NAME ${name} COMMAND ${T_WRAPPER} xvfb-run -a -s "-screen 0 1280x1024x24"
             ${CMAKE_SOURCE_DIR}/scripts/wine-run --display $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS window RESOURCE_LOCK vorna_display)
  elseif(T_WRAPPER)
    add_test(NAME ${name} COMMAND ${T_WRAPPER} ${CMAKE_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wineprefix
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    ENVIRONMENT "VORNA_BUILD=${CMAKE_BINARY_DIR};VORNA_SOURCE=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
