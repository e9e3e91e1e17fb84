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

# The window natively on Wayland, with no X server: a headless weston of the
# test's own, keys typed through a seat that the test's weston module adds,
# the same accessibility run, the screen and the printed page compared with the
# offscreen rendering. The module is loaded into weston, so it is built without
# the sanitizers, which only a program's own start can bring in.
find_package(PkgConfig)
if(PkgConfig_FOUND)
    pkg_check_modules(VURIZAZO_LIBWESTON IMPORTED_TARGET libweston-10)
endif()
qt_add_executable(render_window tools/render_window.cpp)
target_link_libraries(render_window PRIVATE Qt6::Test vurizazo_ui vurizazo_options)
if(VURIZAZO_LIBWESTON_FOUND)
    add_library(vurizazo_weston_input MODULE tools/weston_test_input.cpp)
    target_link_libraries(vurizazo_weston_input PRIVATE PkgConfig::VURIZAZO_LIBWESTON)
    target_compile_options(vurizazo_weston_input PRIVATE -Wall -Wextra -Wpedantic)
    target_compile_features(vurizazo_weston_input PRIVATE cxx_std_20)
    add_test(NAME desktop_wayland
             COMMAND dbus-run-session --
                     ${VURIZAZO_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/desktop_accessibility.py $<TARGET_FILE:vurizazo>
                     --wayland $<TARGET_FILE:vurizazo_weston_input>
                     --render-window $<TARGET_FILE:render_window> --image-check $<TARGET_FILE:image_check>
                     --private-cupsd ${CMAKE_CURRENT_LIST_DIR}/private_cupsd.sh)
else()
    add_test(NAME desktop_wayland
             COMMAND sh -c "echo 'SKIP: libweston-10-dev was missing when the build was configured'; exit 77")
endif()
set_tests_properties(desktop_wayland PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8"
    SKIP_RETURN_CODE 77
    TIMEOUT 300)
