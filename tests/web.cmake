# The web page in real browsers. web_build builds the site with emscripten
# (scripts/build-web.sh, into web-emscripten/ of this build), web_npm installs
# the tests' pinned npm packages (puppeteer-core, axe-core; no browser is
# downloaded), web_files checks the built files, and web_chromium, web_firefox and web_webkit run the one table of
# cases (web/tests/cases.mjs) in Debian's Chromium, Firefox ESR and WebKitGTK,
# comparing the page with vurizazo-cli --json.
# Only in the normal build (the page's tests are no native code), and only where
# emscripten, Node and npm are found; the desktop build and its tests do not
# depend on any of them. The browsers are not looked for here: a missing one
# fails its test, naming the Debian package.
if(VURIZAZO_SANITIZE)
    return()
endif()
find_program(VURIZAZO_EMCMAKE emcmake)
find_program(VURIZAZO_NODE node)
find_program(VURIZAZO_NPM npm)
if(NOT VURIZAZO_EMCMAKE OR NOT VURIZAZO_NODE OR NOT VURIZAZO_NPM)
    message(STATUS "Web page tests left out: emscripten, node or npm is missing")
    return()
endif()

set(vurizazo_web_build ${PROJECT_BINARY_DIR}/web-emscripten)
add_test(NAME web_build
         COMMAND ${CMAKE_COMMAND} -E env BUILD_DIR=${vurizazo_web_build} JOBS=2
                 sh ${PROJECT_SOURCE_DIR}/scripts/build-web.sh)
set_tests_properties(web_build PROPERTIES FIXTURES_SETUP web_site TIMEOUT 900)

add_test(NAME web_npm
         COMMAND ${CMAKE_COMMAND} -E env PUPPETEER_SKIP_DOWNLOAD=1
                 ${VURIZAZO_NPM} ci --no-audit --no-fund --loglevel=error
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/web/tests)
set_tests_properties(web_npm PROPERTIES FIXTURES_SETUP web_packages TIMEOUT 600)

# The built files: the policy, manifest and icons, the worker, the precompressed
# files and the site's weight, and the test server's headers.
add_test(NAME web_files
         COMMAND ${VURIZAZO_NODE} --test ${PROJECT_SOURCE_DIR}/web/tests/site.test.mjs)
set_tests_properties(web_files PROPERTIES
    FIXTURES_REQUIRED "web_site;web_packages"
    TIMEOUT 120
    ENVIRONMENT "VURIZAZO_WEB_SITE=${vurizazo_web_build}/site;LC_ALL=C.UTF-8")

# The page is held against the command-line program's JSON.
if(NOT TARGET vurizazo_cli)
    message(WARNING "web_chromium, web_firefox and web_webkit left out: it compares the page with vurizazo-cli, which this build lacks")
    return()
endif()
foreach(engine chromium firefox webkit)
    add_test(NAME web_${engine}
             COMMAND ${VURIZAZO_NODE} --test ${PROJECT_SOURCE_DIR}/web/tests/page.test.mjs)
    set_tests_properties(web_${engine} PROPERTIES
        FIXTURES_REQUIRED "web_site;web_packages"
        TIMEOUT 600
        ENVIRONMENT "VURIZAZO_ENGINES=${engine};VURIZAZO_CLI=$<TARGET_FILE:vurizazo_cli>;VURIZAZO_WEB_SITE=${vurizazo_web_build}/site;LC_ALL=C.UTF-8")
endforeach()
