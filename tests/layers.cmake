# Checks the include lines of src/ and include/ against the layers docs/layout.md names:
# src/driver uses src/config, src/convert and src/report, which use src/platform; the shared
# records in include/javapage are below them all: their code is inline in their headers, which
# include no I/O. No file uses the standard streams or their locale: the platform layer's own
# buffers over descriptors take their place. The console program's process-wide records are
# named only where they are declared, defined and handed out by its run: everything else takes
# the settings and statistics it is given, so that runs may share the code on several threads.
# Run as cmake -DROOT=... -P.
cmake_minimum_required(VERSION 3.25)
set(allowed_site site driver config convert report platform javapage)
set(allowed_driver driver config convert report platform javapage)
set(allowed_config config platform javapage)
set(allowed_convert convert platform javapage)
set(allowed_report report platform javapage)
set(allowed_platform platform)
set(allowed_javapage javapage)
# Headers of the system's and the library's input and output, which no record may use.
set(io_headers cstdio fstream iostream istream ostream streambuf filesystem fcntl.h unistd.h
               io.h windows.h)
# The standard streams, and the locale they bring with them.
set(stream_headers iostream fstream sstream istream ostream streambuf ios iomanip locale)

set(record_owners include/javapage/highlight_settings.h include/javapage/conversion_stats.h
                  src/driver/process_records.cpp src/driver/run.cpp)
set(record_names "(^|[^A-Za-z0-9_])(highlightSettings|conversionStats)([^A-Za-z0-9_]|$)")

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp
                                         ${ROOT}/include/*.h)
set(faults "")
foreach(file IN LISTS files)
  if(file MATCHES "^include/javapage/")
    set(layer javapage)
  else()
    string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" layer "${file}")
  endif()
  # The web page's module puts the conversion and the site behind its C functions: its entry
  # stands above the site, as javapage-site's own main does.
  if(file STREQUAL "src/driver/wasm_exports.cpp")
    set(layer site)
  endif()
  if(NOT file IN_LIST record_owners)
    file(STRINGS ${ROOT}/${file} named REGEX "${record_names}")
    if(named)
      string(APPEND faults "\n  ${file} names a process-wide record: ${named}")
    endif()
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^#include ")
  # A source starts with its own header: one that starts with a record's implements it there,
  # as only the driver's definitions of the process-wide records may.
  set(first "")
  if(includes)
    list(GET includes 0 first)
  endif()
  if(file MATCHES "\\.cpp$" AND NOT layer STREQUAL "driver" AND first MATCHES "\"javapage/")
    string(APPEND faults "\n  ${file} implements a record: ${first}")
  endif()
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include \"([^/\"]+)/")
      if(NOT CMAKE_MATCH_1 IN_LIST allowed_${layer})
        string(APPEND faults "\n  ${file}: ${line}")
      endif()
    elseif(line MATCHES "^#include <([^>]+)>")
      if(CMAKE_MATCH_1 IN_LIST stream_headers)
        string(APPEND faults "\n  ${file} uses the standard streams: ${line}")
      elseif(layer STREQUAL "javapage" AND (CMAKE_MATCH_1 IN_LIST io_headers
                                            OR CMAKE_MATCH_1 MATCHES "^sys/"))
        string(APPEND faults "\n  ${file}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources under ${ROOT}")
endif()
if(faults)
  message(FATAL_ERROR "includes across the layers:${faults}")
endif()
message(STATUS "${count} files keep to their layers")
