# The command line, vurizazo-cli: parity with the window over every real date of
# the circle, its messages and exit codes, its JSON and CSV read back with real
# parsers, the calendar, and how it is linked, documented and installed.
if(NOT TARGET vurizazo_cli)
    return()
endif()

# Drives the window's calculate command in-process and reads the command line's
# JSON Lines for all 52,595 dates with QJsonDocument.
vurizazo_test(tst_cli_parity LIBS vurizazo_ui)
target_compile_definitions(tst_cli_parity PRIVATE VURIZAZO_CLI_PATH="$<TARGET_FILE:vurizazo_cli>")
add_dependencies(tst_cli_parity vurizazo_cli)
set_tests_properties(tst_cli_parity PROPERTIES TIMEOUT 600)

# The batch's line reader on its own, fed by a source that can fail.
vurizazo_test(tst_cli_line_reader LIBS vurizazo_cli_parts)

# Makes reading stdin fail partway, preloaded into the program by cli_validation.
# A module loaded into a program cannot bring the sanitizers in, so it has none.
add_library(vurizazo_failing_read MODULE tools/failing_read.cpp)
target_link_libraries(vurizazo_failing_read PRIVATE ${CMAKE_DL_LIBS})
target_compile_options(vurizazo_failing_read PRIVATE -Wall -Wextra -Wpedantic)
target_compile_features(vurizazo_failing_read PRIVATE cxx_std_20)
set_target_properties(vurizazo_failing_read PROPERTIES AUTOMOC OFF)

# The scripts need nothing beyond Python's standard library (cli_ics also
# Debian's icalendar), and leave no bytecode in the source tree.
find_program(VURIZAZO_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VURIZAZO_PYTHON3)
    set(VURIZAZO_PYTHON3 python3)
endif()
foreach(topic validation output calendar install)
    add_test(NAME cli_${topic} COMMAND ${VURIZAZO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/cli_${topic}.py -v)
    set_tests_properties(cli_${topic} PROPERTIES
        ENVIRONMENT "LC_ALL=C.UTF-8;PYTHONDONTWRITEBYTECODE=1;VURIZAZO_CLI=$<TARGET_FILE:vurizazo_cli>;VURIZAZO_WINDOW=$<TARGET_FILE:vurizazo>;VURIZAZO_BUILD_DIR=${PROJECT_BINARY_DIR};VURIZAZO_SOURCE_DIR=${PROJECT_SOURCE_DIR};VURIZAZO_FAILING_READ=$<TARGET_FILE:vurizazo_failing_read>;VURIZAZO_SANITIZE=${VURIZAZO_SANITIZE}"
        TIMEOUT 300)
endforeach()
# Installing writes the build folder's install manifest, as the desktop tests do.
set_tests_properties(cli_install PROPERTIES RESOURCE_LOCK vurizazo_install)

# The iCalendar file read back by Python's icalendar (python3-icalendar) and by
# libical (libical-dev) through a small reader of ours.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VURIZAZO_LIBICAL REQUIRED IMPORTED_TARGET libical)
add_executable(ics_read tools/ics_read.cpp)
target_link_libraries(ics_read PRIVATE PkgConfig::VURIZAZO_LIBICAL vurizazo_options)
target_compile_features(ics_read PRIVATE cxx_std_20)
set_target_properties(ics_read PROPERTIES AUTOMOC OFF)
add_test(NAME cli_ics COMMAND ${VURIZAZO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/cli_ics.py -v)
set_tests_properties(cli_ics PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8;PYTHONDONTWRITEBYTECODE=1;VURIZAZO_CLI=$<TARGET_FILE:vurizazo_cli>;VURIZAZO_ICS_READ=$<TARGET_FILE:ics_read>"
    TIMEOUT 300)
