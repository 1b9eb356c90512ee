# The test and bench programs link the client's static libraries through one
# DLL made of them, vorna_client.dll, instead of each carrying its own copy
# of the whole client: a program then holds its own objects only, links in a
# moment and weighs a megabyte, not twenty. The shipped programs keep
# linking the libraries statically. The DLL exports every symbol, so a test
# reaches whatever it reached before; the resource scripts still go into each
# program that links the windows, where the windows look for them.
set(VORNA_CLIENT_LIBS IM IMLib IMBaseLib FreeUI Voice EaselBinding ICEClientBinding IMApplicationPS)
# The outside libraries inside the DLL: a program uses the DLL's copy too,
# never a second one of its own.
set(VORNA_CLIENT_INSIDE vorna_sqlcipher vorna_tinyxml vorna_crypto vorna_libxml2 vorna_zlib)

function(vorna_add_shared_client)
  set(client_libs)
  foreach(lib ${VORNA_CLIENT_LIBS})
    if(TARGET ${lib})
      list(APPEND client_libs ${lib})
    endif()
  endforeach()
  if(NOT client_libs)
    return()
  endif()
  add_library(vorna_client SHARED ${CMAKE_SOURCE_DIR}/cmake/SharedClient.cpp)
  set_target_properties(vorna_client PROPERTIES PREFIX "")
  # Every object of the libraries goes in whole; the libraries named again
  # after them bring what they link.
  set(archives)
  foreach(lib ${client_libs})
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_libraries(vorna_client PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${client_libs})
  # The compiler's own runtime stays private: each program has its own copy.
  target_link_options(vorna_client PRIVATE -Wl,--export-all-symbols -Wl,--strip-debug
    -Wl,--exclude-libs=libgcc.a:libgcc_eh.a:libstdc++.a:libwinpthread.a:libpthread.a:libmingwex.a:libmingw32.a:libmoldname.a:libssp.a)

  # What a program compiles and links with in place of the libraries: their
  # headers and definitions, and the DLLs and system libraries below them
  # (the static ones live inside vorna_client.dll).
  set(inside)
  foreach(lib ${VORNA_CLIENT_INSIDE})
    vorna_link_closure(${lib} closure)
    list(APPEND inside ${closure})
  endforeach()
  set(below)
  foreach(lib ${client_libs})
    vorna_link_closure(${lib} closure)
    foreach(item ${closure})
      if(item IN_LIST client_libs OR item IN_LIST below)
        continue()
      endif()
      if(TARGET ${item})
        get_target_property(type ${item} TYPE)
        if(NOT type STREQUAL "SHARED_LIBRARY")
          continue()
        endif()
      elseif(item IN_LIST inside)
        continue()
      endif()
      list(APPEND below ${item})
    endforeach()
    foreach(prop INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      set_property(TARGET vorna_client APPEND PROPERTY INTERFACE_${prop} "$<TARGET_PROPERTY:${lib},INTERFACE_${prop}>")
    endforeach()
  endforeach()
  target_link_libraries(vorna_client INTERFACE ${below})
  # The instances the libraries' templates hold are the DLL's.
  target_compile_definitions(vorna_client INTERFACE VORNA_SHARED_CLIENT)

  # The windows' programs also take the resource objects.
  add_library(vorna_client_windows INTERFACE)
  target_link_libraries(vorna_client_windows INTERFACE vorna_client)
  if(TARGET IMResources)
    target_sources(vorna_client_windows INTERFACE $<TARGET_OBJECTS:IMResources>)
    add_dependencies(vorna_client_windows IMResources)
  endif()
endfunction()

# The client library a link names, as the DLL's programs link it.
function(vorna_shared_client_item item out)
  set(inner ${item})
  set(wrapped FALSE)
  if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
    set(inner ${CMAKE_MATCH_1})
    set(wrapped TRUE)
  endif()
  if(NOT inner IN_LIST VORNA_CLIENT_LIBS AND NOT inner IN_LIST VORNA_CLIENT_INSIDE)
    set(${out} ${item} PARENT_SCOPE)
    return()
  endif()
  set(shared vorna_client)
  if(inner STREQUAL "IM")
    set(shared vorna_client_windows)
  endif()
  if(wrapped)
    set(shared "$<LINK_ONLY:${shared}>")
  endif()
  set(${out} ${shared} PARENT_SCOPE)
endfunction()

# Has every target of a folder and its sub-folders link the DLL in place of
# the client's static libraries.
function(vorna_link_shared_client dir)
  if(NOT TARGET vorna_client)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop ${props})
      get_target_property(links ${target} ${prop})
      if(NOT links)
        continue()
      endif()
      set(mapped)
      foreach(item ${links})
        vorna_shared_client_item(${item} item)
        list(APPEND mapped ${item})
      endforeach()
      set_property(TARGET ${target} PROPERTY ${prop} ${mapped})
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vorna_link_shared_client(${subdir})
  endforeach()
endfunction()
