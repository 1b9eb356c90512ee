# Wine picks the desktop's display driver when the first program of a
# wineserver session starts. Programs without windows start sessions without
# a display, so window tests get a prefix (and so a wineserver) of their own,
# and take turns on it: the session's desktop dies with each test's Xvfb.
function(vorna_isolate_window_test name)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VORNA_BUILD=${CMAKE_BINARY_DIR};VORNA_SOURCE=${CMAKE_SOURCE_DIR};WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-window"
    RESOURCE_LOCK vorna_window_prefix)
endfunction()
