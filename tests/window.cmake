# The window and its toolkit layer: conversions, the control table, typing and
# the error box on the offscreen platform, and the real program under Xvfb.
vurizazo_test(tst_sysutils LIBS vurizazo_sysutils)
vurizazo_test(tst_window LIBS vurizazo_ui)

# Sends a window the close request a window manager would send.
add_executable(close_window tools/close_window.cpp)
target_link_libraries(close_window PRIVATE xcb vurizazo_options)

add_test(NAME e2e_window
         COMMAND xvfb-run -a -s "${VURIZAZO_XVFB_SERVER_ARGS}"
                 sh ${CMAKE_CURRENT_LIST_DIR}/e2e_window.sh $<TARGET_FILE:vurizazo> $<TARGET_FILE:close_window>)
# The program's X connection goes through libxkbcommon-x11, whose strndup of a
# keymap name without a terminating zero trips AddressSanitizer's strict string
# checks (valid C all the same); only those checks are off for this test.
set_tests_properties(e2e_window PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0"
    TIMEOUT 180)

# Every reading of every catalogue shows whole in its panel, from its first
# line: on the offscreen platform and on a real X server, at scale factors 1
# and 2.
qt_add_executable(tst_panel_fit tst_panel_fit.cpp)
target_link_libraries(tst_panel_fit PRIVATE Qt6::Test vurizazo_ui vurizazo_options)
add_test(NAME tst_panel_fit COMMAND tst_panel_fit)
add_test(NAME tst_panel_fit_scaled COMMAND tst_panel_fit)
add_test(NAME tst_panel_fit_xcb
         COMMAND xvfb-run -a -n 181 -s "${VURIZAZO_XVFB_SERVER_ARGS}" $<TARGET_FILE:tst_panel_fit>)
add_test(NAME tst_panel_fit_xcb_scaled
         COMMAND xvfb-run -a -n 191 -s "-screen 0 2048x1536x24 -noreset" $<TARGET_FILE:tst_panel_fit>)
set_tests_properties(tst_panel_fit PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
set_tests_properties(tst_panel_fit_scaled PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LC_ALL=C.UTF-8")
set_tests_properties(tst_panel_fit_xcb PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8" TIMEOUT 180)
set_tests_properties(tst_panel_fit_xcb_scaled PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=2;LC_ALL=C.UTF-8" TIMEOUT 180)
