# The magazine as installed: from a read-only prefix, and as a Debian package;
# and as make run starts it.
# Both scripts exit 77 where the machine cannot do what they check; both are
# told whether this build has the browser reader and the web page.
if(TARGET skwserve)
  set(skw_browser_reader yes)
else()
  set(skw_browser_reader no)
endif()
if(SKW_WEB_DIR)
  set(skw_web_page yes)
else()
  set(skw_web_page no)
endif()
add_test(NAME install_read_only_prefix
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/installed_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${skw_browser_reader}
          ${skw_web_page})
add_test(NAME install_make_run
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/make_run_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
add_test(NAME install_view
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/view_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set(skw_install_tests install_read_only_prefix install_make_run install_view)
# The package is made from the ordinary build; a sanitizer build's programs
# need their run-time options and are not packaged.
if(NOT SKW_SANITIZE)
  add_test(NAME install_debian_package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/package_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${skw_browser_reader}
          ${skw_web_page})
  # It installs into /usr and removes it again: nothing else may run meanwhile.
  set_tests_properties(install_debian_package PROPERTIES RUN_SERIAL TRUE)
  add_test(NAME install_package_lintian
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/lintian_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  list(APPEND skw_install_tests install_debian_package install_package_lintian)
endif()
set_tests_properties(${skw_install_tests} PROPERTIES SKIP_RETURN_CODE 77 LABELS install)
