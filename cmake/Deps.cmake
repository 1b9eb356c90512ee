# The libraries scripts/setup builds for mingw, found through the paths it
# writes into VORNA_DEPS.
if(NOT EXISTS ${VORNA_DEPS}/deps.cmake)
  message(FATAL_ERROR "No dependencies in ${VORNA_DEPS}: run scripts/setup first.")
endif()
include(${VORNA_DEPS}/deps.cmake)

find_library(VORNA_ZLIB NAMES libz.a z REQUIRED)
add_library(vorna_zlib INTERFACE)
target_link_libraries(vorna_zlib INTERFACE ${VORNA_ZLIB})

add_library(vorna_crypto STATIC IMPORTED)
set_target_properties(vorna_crypto PROPERTIES
  IMPORTED_LOCATION ${VORNA_OPENSSL_DIR}/lib/libcrypto.a
  INTERFACE_INCLUDE_DIRECTORIES ${VORNA_OPENSSL_DIR}/include
  INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;advapi32;user32")

add_library(vorna_sqlcipher STATIC ${VORNA_SQLCIPHER_DIR}/sqlite3.c)
target_include_directories(vorna_sqlcipher SYSTEM PUBLIC ${VORNA_SQLCIPHER_DIR})
target_compile_definitions(vorna_sqlcipher PUBLIC SQLITE_HAS_CODEC PRIVATE SQLITE_TEMP_STORE=2 SQLCIPHER_CRYPTO_OPENSSL SQLITE_THREADSAFE=1 SQLITE_ENABLE_FTS5)
target_compile_options(vorna_sqlcipher PRIVATE -w)
target_link_libraries(vorna_sqlcipher PUBLIC vorna_crypto gdi32)

file(GLOB VORNA_TINYXML_SOURCES ${VORNA_TINYXML_DIR}/*.cpp)
add_library(vorna_tinyxml STATIC ${VORNA_TINYXML_SOURCES})
target_include_directories(vorna_tinyxml SYSTEM PUBLIC ${VORNA_TINYXML_DIR})
target_compile_options(vorna_tinyxml PRIVATE -w)

if(NOT VORNA_LIBXML2_DIR OR NOT EXISTS ${VORNA_LIBXML2_DIR}/lib/libxml2.a)
  message(FATAL_ERROR "No libxml2 in ${VORNA_DEPS}: run scripts/setup again.")
endif()
add_library(vorna_libxml2 STATIC IMPORTED)
set_target_properties(vorna_libxml2 PROPERTIES
  IMPORTED_LOCATION ${VORNA_LIBXML2_DIR}/lib/libxml2.a
  INTERFACE_INCLUDE_DIRECTORIES ${VORNA_LIBXML2_DIR}/include/libxml2
  INTERFACE_COMPILE_DEFINITIONS LIBXML_STATIC)

# GoogleTest from Debian's sources, built with the cross compiler.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
