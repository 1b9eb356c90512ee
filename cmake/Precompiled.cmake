# Every C++ target of ours compiles with one precompiled header of the
# system and standard headers (Precompiled.h): parsing them was three
# quarters of each file's compile. One header is made for the whole build
# and every target reuses it, so the build folder holds one copy.
# The header is named in angle brackets, relative to the source root, so the
# generated wrapper reads the same in every clone and the compiler cache
# shares its compiles between clones.
add_library(vorna_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/Precompiled.cpp)
target_include_directories(vorna_pch PRIVATE ${CMAKE_SOURCE_DIR})
target_precompile_headers(vorna_pch PRIVATE <cmake/Precompiled.h>)
# On a miss the compiler cache preprocesses a file to look it up again;
# this has the preprocessor name the header instead of expanding it.
set(VORNA_PCH_OPTIONS $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
target_compile_options(vorna_pch PRIVATE ${VORNA_PCH_OPTIONS})

# The test programs are linked without symbols, so their files are compiled
# without line tables, which halves their objects.
set(VORNA_TEST_DEBUG_OPTIONS -g0)

# The tests' files read GoogleTest's headers too, as long again: theirs adds
# them.
add_library(vorna_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/Precompiled.cpp)
target_include_directories(vorna_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(vorna_test_pch PRIVATE GTest::gmock)
target_precompile_headers(vorna_test_pch PRIVATE <cmake/Precompiled.h> <gmock/gmock.h>)
target_compile_options(vorna_test_pch PRIVATE ${VORNA_PCH_OPTIONS} ${VORNA_TEST_DEBUG_OPTIONS})

# Libraries built from other projects' sources keep their own headers.
set(VORNA_PCH_SKIP vorna_pch vorna_test_pch vorna_sqlcipher vorna_tinyxml)

# Whether a target links GoogleTest, directly or through its libraries.
function(vorna_links_gtest target out)
  vorna_link_closure(${target} closure)
  list(FILTER closure INCLUDE REGEX "^(GTest::)?(gmock|gtest|gmock_main|gtest_main)$")
  if(closure)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(vorna_precompile_directory dir)
  if(NOT dir MATCHES "^${CMAKE_SOURCE_DIR}(/|$)")
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target IN_LIST VORNA_PCH_SKIP)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
      vorna_links_gtest(${target} tested)
      if(tested)
        target_precompile_headers(${target} REUSE_FROM vorna_test_pch)
        target_compile_options(${target} PRIVATE ${VORNA_TEST_DEBUG_OPTIONS})
      else()
        target_precompile_headers(${target} REUSE_FROM vorna_pch)
      endif()
      target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
      target_compile_options(${target} PRIVATE ${VORNA_PCH_OPTIONS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vorna_precompile_directory(${subdir})
  endforeach()
endfunction()
