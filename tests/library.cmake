# The installed library as a user sees it: headers, CMake package and pkg-config
# file, built against from a temporary prefix.
set(vurizazo_consumer_flags "")
if(VURIZAZO_SANITIZE)
    set(vurizazo_consumer_flags "-fsanitize=address,undefined")
endif()
add_test(NAME library_consumer
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/library_consumer.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} "${vurizazo_consumer_flags}")
# Installing writes the build folder's install manifest, as the desktop tests do.
set_tests_properties(library_consumer PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" RESOURCE_LOCK vurizazo_install)

vurizazo_test(tst_library LIBS vurizazo_core)
vurizazo_test(tst_ical_lines LIBS vurizazo_ical_lines)
