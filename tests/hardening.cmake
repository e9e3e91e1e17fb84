# Hardening: the reckoning and StrToInt over random and hostile input, a bounded
# libFuzzer run where clang is at hand, and a stress run of the real window.

vurizazo_test(tst_reckoning_random LIBS vurizazo_reckoning)
vurizazo_test(tst_strtoint_agreement LIBS vurizazo_strtoint_checker)

# 10,000 random events on the real window under Xvfb. The print service is
# pointed at a socket that does not exist, so "ПЕЧАТЬ" meets no default printer
# and ends in its error box.
vurizazo_test(tst_gui_stress XVFB LIBS vurizazo_ui)
set_tests_properties(tst_gui_stress PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8;CUPS_SERVER=/nonexistent/vurizazo-stress-cups.sock"
    TIMEOUT 600)

# About a minute of libFuzzer on StrToInt, from the committed seed corpus; what it
# learns stays in the build folder. Once per CI run: in the build without the
# sanitizer option (the fuzz target carries its own sanitizers either way).
find_program(VURIZAZO_CLANGXX NAMES clang++ clang++-14 DOC "clang++ for the libFuzzer target")
if(VURIZAZO_CLANGXX AND NOT VURIZAZO_SANITIZE)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/fuzz-strtoint-corpus)
    add_test(NAME fuzz_strtoint
             COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && cd \"$1\" && exec \"$2\" -max_total_time=60 -timeout=10 -print_final_stats=1 -artifact_prefix=\"$1/\" \"$1\" \"$3\""
                     fuzz_strtoint ${work} ${PROJECT_BINARY_DIR}/fuzz/libfuzzer/fuzz_strtoint
                     ${PROJECT_SOURCE_DIR}/fuzz/corpus)
    set_tests_properties(fuzz_strtoint PROPERTIES TIMEOUT 240 ENVIRONMENT "LC_ALL=C.UTF-8")

    # Half a minute of ParseDate against its second reading; dates are short.
    set(work ${CMAKE_CURRENT_BINARY_DIR}/fuzz-parsedate-corpus)
    add_test(NAME fuzz_parsedate
             COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && cd \"$1\" && exec \"$2\" -max_total_time=30 -max_len=128 -timeout=10 -print_final_stats=1 -artifact_prefix=\"$1/\" \"$1\" \"$3\""
                     fuzz_parsedate ${work} ${PROJECT_BINARY_DIR}/fuzz/libfuzzer/fuzz_parsedate
                     ${PROJECT_SOURCE_DIR}/fuzz/corpus-parsedate)
    set_tests_properties(fuzz_parsedate PROPERTIES TIMEOUT 180 ENVIRONMENT "LC_ALL=C.UTF-8")
endif()

# The print service stopping under the running program (a CUPS scheduler of the
# test's own; skipped without root).
qt_add_executable(tst_print_service_stopped tst_print_service_stopped.cpp)
target_link_libraries(tst_print_service_stopped PRIVATE Qt6::Test vurizazo_ui vurizazo_options)
add_test(NAME tst_print_service_stopped
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/print_service_stopped.sh $<TARGET_FILE:tst_print_service_stopped>)
set_tests_properties(tst_print_service_stopped PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    SKIP_RETURN_CODE 77
    TIMEOUT 120)
