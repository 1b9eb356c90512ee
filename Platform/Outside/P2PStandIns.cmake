# The stand-ins of the two outside peer-to-peer libraries. The platform
# layer adds every Platform/Outside/<name> folder itself; this file adds the
# two when it has not, and makes everything that links IMLib wait for them,
# since IMLib loads them by name from the program folder.
foreach(lib Tunnelo wyP2PFileTrans)
  if(NOT TARGET ${lib})
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/${lib} ${CMAKE_BINARY_DIR}/Platform/Outside/${lib})
  endif()
endforeach()
add_dependencies(IMLib Tunnelo wyP2PFileTrans)
