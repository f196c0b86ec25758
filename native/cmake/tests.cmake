# One executable per tests/<module>_*_test.cpp, linked against that module's layer, so a layer
# under construction never stops the others' tests from building.
find_package(GTest REQUIRED)
include(GoogleTest)

set(QUILLNEST_TEST_LAYER_records quillnest_records)
set(QUILLNEST_TEST_LAYER_db quillnest_db)
set(QUILLNEST_TEST_LAYER_runtime quillnest_runtime)
set(QUILLNEST_TEST_LAYER_platform quillnest_platform_backend)
set(QUILLNEST_TEST_LAYER_export quillnest_export)
set(QUILLNEST_TEST_LAYER_commands quillnest_commands)
set(QUILLNEST_TEST_LAYER_bridge quillnest_bridge)
# The program's assembly and the shell exist only when the window program is built
# (QUILLNEST_SHELL).
set(QUILLNEST_TEST_LAYER_app quillnest_app)
set(QUILLNEST_TEST_LAYER_shell quillnest_shell_gtk)

file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
file(GLOB test_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
if(test_support)
  add_library(quillnest_test_support STATIC ${test_support})
  target_link_libraries(quillnest_test_support PUBLIC quillnest_db GTest::gtest)
  target_include_directories(quillnest_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()

foreach(source IN LISTS test_sources)
  get_filename_component(name ${source} NAME_WE)
  string(REGEX MATCH "^[a-z]+" layer_key ${name})
  set(layer ${QUILLNEST_TEST_LAYER_${layer_key}})
  if(NOT layer)
    set(layer quillnest_commands)
  endif()
  if(NOT TARGET ${layer})
    continue()
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${layer} GTest::gtest_main GTest::gmock)
  if(TARGET quillnest_test_support)
    target_link_libraries(${name} PRIVATE quillnest_test_support)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUILLNEST_BINARY_DIR="${CMAKE_BINARY_DIR}" QUILLNEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endforeach()

# Each layer includes only itself and what lies beneath it; the second test shows that the check
# catches an upward include, between folders of the core and from the floor to the assembly.
add_test(NAME layers COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_SOURCE_DIR}/src
                             -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_layers.cmake)
add_test(NAME layers_catch_an_upward_include
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_SOURCE_DIR}/tests/layers_fixture
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_layers.cmake)
set_tests_properties(layers_catch_an_upward_include PROPERTIES
  PASS_REGULAR_EXPRESSION
  "platform/shell_app\\.h includes \"app/builder\\.h\".*records/tag\\.h includes \"db/pool\\.h\"")

add_test(NAME page_version COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION}
  -DPACKAGE=${CMAKE_CURRENT_SOURCE_DIR}/../package.json
  -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_page_version.cmake)

# The harness test runs the built command harness.
if(TARGET ipc_harness_test AND TARGET quillnest-ipc)
  add_dependencies(ipc_harness_test quillnest-ipc)
endif()
