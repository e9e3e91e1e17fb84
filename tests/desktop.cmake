# Desktop integration: the installed files and their validators, the Debian
# package built, inspected, unpacked and run, the window driven through the
# accessibility bus, the window at a scale factor of 2, and the icon renders.
#
# The X-server tests start from their own display numbers (xvfb-run -n), so that
# they do not race the other tests' servers for the first free one, and keep the
# server from resetting when its last client leaves (-noreset): the accessibility
# bus launcher's brief X connection may close just as the program opens its own.

# Debian's pyatspi lives in the system's Python.
find_program(VURIZAZO_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VURIZAZO_SYSTEM_PYTHON)
    set(VURIZAZO_SYSTEM_PYTHON python3)
endif()

vurizazo_test(tst_desktop_icon LIBS Qt6::Gui)

add_test(NAME desktop_install
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/desktop_install.sh ${PROJECT_BINARY_DIR})
add_test(NAME desktop_package
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/desktop_package.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
                 ${VURIZAZO_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/desktop_accessibility.py)
add_test(NAME desktop_accessibility
         COMMAND xvfb-run -a -n 131 -s "${VURIZAZO_XVFB_SERVER_ARGS}" dbus-run-session --
                 ${VURIZAZO_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/desktop_accessibility.py $<TARGET_FILE:vurizazo>
                 --desktop-entry ${PROJECT_SOURCE_DIR}/packaging/org.vurizazo.Vurizazo.desktop)
# Installing and packaging both write the build folder's install manifest.
set_tests_properties(desktop_install desktop_package PROPERTIES RESOURCE_LOCK vurizazo_install)
set_tests_properties(desktop_install desktop_package desktop_accessibility PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8"
    TIMEOUT 180)

# The screen is large enough for the window at twice its size.
qt_add_executable(tst_desktop_scale tst_desktop_scale.cpp)
target_link_libraries(tst_desktop_scale PRIVATE Qt6::Test vurizazo_ui vurizazo_options)
add_test(NAME tst_desktop_scale
         COMMAND xvfb-run -a -n 141 -s "-screen 0 2048x1536x24 -noreset" $<TARGET_FILE:tst_desktop_scale>)
set_tests_properties(tst_desktop_scale PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=2;LC_ALL=C.UTF-8"
    TIMEOUT 120)
