# System libraries the client first calls after its logon window is up (web
# requests, file dialogs, the network adapters, the protection of saved
# secrets) are bound on their first call instead of at start: bound at
# start, each one and the libraries it imports in turn are loaded before
# the program's first line runs. Under Wine that is about a millisecond a
# library, and these four bring ten.
#
# vorna_delay_import(<name> <dll>) makes the target vorna_delay_<name>: a
# delay-import library of every function the toolchain's own import library
# of <name> names, with the delay-load helper. Linked in place of <name>,
# it binds each function on its first call; a program whose library search
# is limited still finds the DLL in the system folder.
function(vorna_delay_import name dll)
  set(folder ${CMAKE_BINARY_DIR}/delayimp)
  set(def ${folder}/${name}.def)
  set(lib ${folder}/lib${name}_delay.a)
  if(NOT EXISTS ${lib})
    execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=lib${name}.a
                    OUTPUT_VARIABLE implib OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_NM} ${implib} OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_result)
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" imports "${symbols}")
    if(NOT nm_result EQUAL 0 OR NOT imports)
      message(FATAL_ERROR "No functions in ${implib} for the delay-import library of ${dll}")
    endif()
    list(REMOVE_DUPLICATES imports)
    set(text "LIBRARY ${dll}\nEXPORTS\n")
    foreach(entry ${imports})
      string(REPLACE " I __imp_" "" function "${entry}")
      string(APPEND text "${function}\n")
    endforeach()
    file(MAKE_DIRECTORY ${folder})
    file(WRITE ${def} "${text}")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll} --output-delaylib ${lib}
                    RESULT_VARIABLE dlltool_result)
    if(NOT dlltool_result EQUAL 0)
      file(REMOVE ${lib})
      message(FATAL_ERROR "dlltool made no delay-import library of ${dll}")
    endif()
  endif()
  add_library(vorna_delay_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(vorna_delay_${name} PROPERTIES IMPORTED_LOCATION ${lib} INTERFACE_LINK_LIBRARIES delayimp)
endfunction()

vorna_delay_import(wininet wininet.dll)
vorna_delay_import(iphlpapi iphlpapi.dll)
vorna_delay_import(comdlg32 comdlg32.dll)
vorna_delay_import(crypt32 crypt32.dll)
