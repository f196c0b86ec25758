# cmake -DROOT=<src folder> -P check_layers.cmake
# Fails when a file includes a folder of ours that does not lie beneath its own layer, or when
# the core (everything but main, platform/linux and shell/gtk) includes a system header that
# only one system has. Each folder's own CMake library links just what this table lets it
# include, so an upward include would otherwise only show as a link error, or not at all.

cmake_minimum_required(VERSION 3.25)

# What each layer may include besides itself, from the floor up. A layer is a folder: "platform"
# and "shell" are the interface headers directly in src/platform and src/shell, and the folders
# beneath them (platform/linux, shell/gtk) are the backends that implement them.
set(allowed_runtime "")
set(allowed_records "")
set(allowed_platform "")
set(allowed_platform/linux platform)
set(allowed_db records runtime platform)
set(allowed_export db records runtime platform)
set(allowed_commands export db records runtime platform)
set(allowed_bridge commands ${allowed_commands})
set(allowed_app bridge ${allowed_bridge})
set(allowed_shell app ${allowed_app})
set(allowed_shell/gtk shell platform/linux ${allowed_shell})
set(allowed_main shell app platform)

set(core_layers runtime records platform db export commands bridge app shell)
# Headers of one system (POSIX, Linux, GLib, GTK, X11, fontconfig): only backends may include
# them.
set(system_only_pattern
    "^(pthread|unistd|fcntl|spawn|dirent|dlfcn|poll|termios|signal|syslog)\\.h$|^(sys|linux|gio|glib|gtk|gdk|webkit2|X11|libsoup|fontconfig)/|^glib")

# The layer of a path below ROOT, or below "src/" in an include line: its folder, or the name
# of a file at the top ("main").
function(layer_of path out)
  get_filename_component(layer "${path}" DIRECTORY)
  if(layer STREQUAL "")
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
