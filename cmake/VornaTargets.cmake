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
# ctest's time-out only ends a test that hangs: a test waits on events,
# and a machine under heavy load can take many times as long as an idle one.
set(VORNA_TEST_GUARD_SECONDS 1200)

function(vorna_add_test name)
  cmake_parse_arguments(T "" "WRAPPER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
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
    TIMEOUT ${VORNA_TEST_GUARD_SECONDS})
  # The long programs' measured seconds (tests/CMakeLists.txt) start them first.
  if(DEFINED VORNA_TEST_COST_${name})
    set_tests_properties(${name} PROPERTIES COST ${VORNA_TEST_COST_${name}})
  endif()
endfunction()

# The libraries below a target, as its links name them, once each.
function(vorna_link_closure target out)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(current ${CMAKE_MATCH_1})
    endif()
    if(current IN_LIST seen OR current MATCHES "^\\$<|^-")
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib ${links} ${interface})
      if(lib)
        list(APPEND pending ${lib})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
