# The window program: the program's assembly (src/app, no GTK), the GTK + WebKitGTK + X11 shell
# (src/shell/gtk), the page's files embedded and the `quillnest` executable.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

quillnest_module(quillnest_app DIRS src/app PUBLIC quillnest_commands PRIVATE PkgConfig::BROTLI)
quillnest_module(quillnest_shell_gtk DIRS src/shell/gtk
  PUBLIC quillnest_app quillnest_bridge PkgConfig::GTK3 PkgConfig::WEBKITGTK PkgConfig::X11 PkgConfig::FONTCONFIG)
if(QUILLNEST_WEBDRIVER)
  target_compile_definitions(quillnest_shell_gtk PRIVATE QUILLNEST_WEBDRIVER)
endif()

# The page's build output; the glob re-runs at build time, so a new build of the page (new
# hashed file names) is picked up without a manual re-configure.
get_filename_component(QUILLNEST_DIST ${CMAKE_CURRENT_SOURCE_DIR}/../dist ABSOLUTE)
file(GLOB_RECURSE quillnest_dist_files CONFIGURE_DEPENDS ${QUILLNEST_DIST}/*)
set(quillnest_asset_table ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_assets_table.cpp)
add_custom_command(OUTPUT ${quillnest_asset_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND embed_assets ${QUILLNEST_DIST} ${quillnest_asset_table}
  DEPENDS embed_assets ${quillnest_dist_files}
  COMMENT "Embedding the page's files"
  VERBATIM)

add_executable(quillnest src/main.cpp ${quillnest_asset_table})
target_link_libraries(quillnest PRIVATE quillnest_shell_gtk)
# Our libraries' copies of inline library code (std::shared_ptr's, say) stay inside the program.
# Exported, as WebKitGTK's link flags and WebKit's own copies of the same code would have them,
# they stand in for WebKit's at run time; in the sanitizer build they then check WebKit's
# objects, built without type information, and end the program.
target_link_options(quillnest PRIVATE LINKER:--exclude-libs,ALL)
set_target_properties(quillnest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Benchmark programs (native/bench/shell_bench runs them): the shell serving a small benchmark
# page, and a bare WebKitGTK window as the yardstick.
if(QUILLNEST_BENCH)
  set(quillnest_bench_table ${CMAKE_CURRENT_BINARY_DIR}/generated/bench_page_table.cpp)
  add_custom_command(OUTPUT ${quillnest_bench_table}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND embed_assets ${CMAKE_CURRENT_SOURCE_DIR}/bench/shell_page ${quillnest_bench_table}
    DEPENDS embed_assets ${CMAKE_CURRENT_SOURCE_DIR}/bench/shell_page/index.html
            ${CMAKE_CURRENT_SOURCE_DIR}/bench/shell_page/bench.js
    VERBATIM)
  add_executable(shell_probe bench/shell_probe.cpp ${quillnest_bench_table})
  target_link_libraries(shell_probe PRIVATE quillnest_shell_gtk)
  add_executable(shell_bare_window bench/shell_bare_window.cpp)
  target_link_libraries(shell_bare_window PRIVATE PkgConfig::GTK3 PkgConfig::WEBKITGTK quillnest_shell_gtk)
  # The yardstick of the page benchmark, e2e/window/bench.
  add_executable(page_bare_window bench/page_bare_window.cpp)
  target_link_libraries(page_bare_window PRIVATE PkgConfig::GTK3 PkgConfig::WEBKITGTK quillnest_shell_gtk)
endif()
