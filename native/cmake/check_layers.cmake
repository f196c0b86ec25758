# cmake -DROOT=<src folder> -P check_layers.cmake
# Fails when a file includes a folder of ours that does not lie beneath its own layer, or when
# the core (everything but main, platform/linux and platform/gtk) includes a system header that
# only one system has. Each folder's own CMake library links just what this table lets it
# include, so an upward include would otherwise only show as a link error, or not at all.

cmake_minimum_required(VERSION 3.25)

# What each layer may include besides itself. "platform" is the interface headers directly in
# src/platform; its backends are the folders platform/linux and platform/gtk.
set(core_below_app commands export db records runtime platform)
set(allowed_runtime "")
set(allowed_records "")
set(allowed_platform "")
set(allowed_db records runtime platform)
set(allowed_export db records runtime platform)
set(allowed_commands export db records runtime platform)
set(allowed_app ${core_below_app})
set(allowed_platform/linux platform)
set(allowed_platform/gtk platform/shell.h platform/linux app ${core_below_app})
set(allowed_main platform/shell.h app platform)
# The shell's entry point takes the program's builder and context.
set(allowed_platform/shell.h app platform)

set(core_layers runtime records platform db export commands app platform/shell.h)
# Headers of one system (POSIX, Linux, GLib, GTK, X11, fontconfig): only backends may include
# them.
set(system_only_pattern
    "^(pthread|unistd|fcntl|spawn|dirent|dlfcn|poll|termios|signal|syslog)\\.h$|^(sys|linux|gio|glib|gtk|gdk|webkit2|X11|libsoup|fontconfig)/|^glib")

# The layer of a path below ROOT, or below "src/" in an include line.
function(layer_of path out)
  if(path MATCHES "^platform/(linux|gtk)/")
    set(layer "platform/${CMAKE_MATCH_1}")
  elseif(path STREQUAL "platform/shell.h")
    set(layer "platform/shell.h")
  elseif(path MATCHES "^platform/")
    set(layer platform)
  elseif(path MATCHES "^([^/]+)/")
    set(layer "${CMAKE_MATCH_1}")
  else()
    get_filename_component(layer "${path}" NAME_WE)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
set(faults "")
foreach(file IN LISTS files)
  layer_of("${file}" layer)
  if(NOT DEFINED allowed_${layer})
    list(APPEND faults "${file}: no layer named ${layer}")
    continue()
  endif()
  set(allowed ${layer} ${allowed_${layer}})
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      if(NOT target MATCHES "/")
        continue()  # a generated file of the build, beside no layer
      endif()
      layer_of("${target}" target_layer)
      if(NOT target_layer IN_LIST allowed)
        list(JOIN allowed ", " may)
        list(APPEND faults "${file} includes \"${target}\" (${layer} may include ${may})")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>" AND layer IN_LIST core_layers)
      if(CMAKE_MATCH_1 MATCHES "${system_only_pattern}")
        list(APPEND faults "${file} includes <${CMAKE_MATCH_1}>, a header of one system")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layer rules broken:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files keep to their layers")
