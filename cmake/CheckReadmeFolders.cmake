# Fails when the folder list of the README's "## Folders" section and the layers of
# CheckLayers.cmake differ: the README names each folder of src/ on a line of its own that starts
# with src/, in the order of the layers, bottom to top.
#
#   cmake -DROOT=<repo> -P CheckReadmeFolders.cmake

# The layers, as CheckLayers.cmake sets them: after "set(layers", one folder a line, each perhaps
# with a comment, up to the line ")".
file(STRINGS ${ROOT}/cmake/CheckLayers.cmake layerLines)
set(layers "")
set(inList OFF)
set(closed OFF)
foreach(line IN LISTS layerLines)
  string(STRIP "${line}" line)
  if(NOT inList)
    if(line STREQUAL "set(layers")
      set(inList ON)
    endif()
    continue()
  endif()
  if(line STREQUAL ")")
    set(closed ON)
    break()
  endif()
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line)
    list(APPEND layers "${line}")
  endif()
endforeach()
if(NOT closed OR NOT layers)
  message(FATAL_ERROR "cmake/CheckLayers.cmake sets no list of layers")
endif()

# The README's folders of src/: the lines of the "## Folders" section that start with src/.
file(READ ${ROOT}/README.md readme)
string(FIND "${readme}" "\n## Folders\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README.md has no section \"## Folders\"")
endif()
string(SUBSTRING "${readme}" ${start} -1 section)
string(SUBSTRING "${section}" 1 -1 rest)
string(FIND "${rest}" "\n## " next)
if(NOT next EQUAL -1)
  string(SUBSTRING "${rest}" 0 ${next} section)
endif()
string(REGEX MATCHALL "\nsrc/[^ \n]*" entries "${section}")
set(listed "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\nsrc/(.*)/$" "\\1" folder "${entry}")
  if(folder STREQUAL entry)
    message(FATAL_ERROR "README.md names${entry}: a folder is written with a slash at its end")
  endif()
  list(APPEND listed "${folder}")
endforeach()

if(NOT listed STREQUAL layers)
  set(missing ${layers})
  list(REMOVE_ITEM missing ${listed})
  set(extra ${listed})
  list(REMOVE_ITEM extra ${layers})
  list(JOIN layers " " layerText)
  list(JOIN listed " " listedText)
  list(JOIN missing " " missing)
  list(JOIN extra " " extra)
  message(FATAL_ERROR "README.md's folder list and the layers of cmake/CheckLayers.cmake differ:\n"
                      "  layers: ${layerText}\n  README: ${listedText}\n"
                      "  not in README.md: ${missing}\n  not in the layers: ${extra}\n"
                      "(README.md lists them in the order of the layers)")
endif()
list(LENGTH layers count)
message(STATUS "README.md lists the ${count} layers of src/ in their order")
