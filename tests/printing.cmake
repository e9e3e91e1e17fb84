# Printing: the size rule, the 8-bit picture, a print to a PDF file, the capture
# on a real X server (at scale 1 and 2) and on the offscreen platform, the printer
# errors in the error box, and the real program printing through a CUPS
# scheduler of the test's own.

# The lookups of the default printer talk to no scheduler of the machine's.
set(VURIZAZO_NO_PRINT_SERVICE "CUPS_SERVER=/nonexistent/vurizazo-test-cups.sock")

function(vurizazo_printing_test name)
    cmake_parse_arguments(ARG "" "" "ENVIRONMENT;ARGS" ${ARGN})
    add_test(NAME ${name} COMMAND ${ARG_ARGS})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "LC_ALL=C.UTF-8;${VURIZAZO_NO_PRINT_SERVICE};${ARG_ENVIRONMENT}"
        TIMEOUT 120)
endfunction()

qt_add_executable(tst_printing tst_printing.cpp)
target_link_libraries(tst_printing PRIVATE Qt6::Test vurizazo_ui vurizazo_options)

vurizazo_printing_test(tst_printing
    ARGS xvfb-run -a -n 161 -s "${VURIZAZO_XVFB_SERVER_ARGS}" $<TARGET_FILE:tst_printing>
    ENVIRONMENT "QT_QPA_PLATFORM=xcb")
vurizazo_printing_test(tst_printing_scaled
    ARGS xvfb-run -a -n 171 -s "${VURIZAZO_XVFB_SERVER_ARGS}" $<TARGET_FILE:tst_printing> capture
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=2")
vurizazo_printing_test(tst_printing_offscreen
    ARGS $<TARGET_FILE:tst_printing> capture printerErrors
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")

# Tools of the end-to-end script: the reference error box and picture measures.
qt_add_executable(show_error_box tools/show_error_box.cpp)
target_link_libraries(show_error_box PRIVATE vurizazo_ui vurizazo_options)
qt_add_executable(image_check tools/image_check.cpp)
target_link_libraries(image_check PRIVATE Qt6::Gui vurizazo_options)

add_test(NAME e2e_print
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/e2e_print.sh $<TARGET_FILE:vurizazo> $<TARGET_FILE:grab_screen>
                 $<TARGET_FILE:show_error_box> $<TARGET_FILE:image_check>)
set_tests_properties(e2e_print PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8"
    SKIP_RETURN_CODE 77
    TIMEOUT 600)
