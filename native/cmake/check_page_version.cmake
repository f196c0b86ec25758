# cmake -DVERSION=<project version> -DPACKAGE=<package.json> -P check_page_version.cmake
# The page shows package.json's "version" until the shell answers; it must be the program's.
cmake_minimum_required(VERSION 3.25)
file(READ "${PACKAGE}" package)
string(JSON page_version GET "${package}" version)
if(NOT page_version STREQUAL VERSION)
  message(FATAL_ERROR "package.json says ${page_version}, project(VERSION) says ${VERSION}")
endif()
message(STATUS "page and program are both version ${VERSION}")
