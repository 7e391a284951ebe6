# ryl_resources(<target> NAME <identifier> MANIFEST <file>)
# Embeds the resource files listed in a manifest into <target>: a source and a header are
# generated (in the build tree, "resources/<identifier>.h"), and the header declares
#   const platform::ResourceTable& resources::<identifier>();
# The manifest lists one resource per line, files relative to the manifest, '#' starts a comment:
#   DIALOG  10041  dialogs/10041.dlg     (a dialog template in text form)
#   BITMAP  9000   bitmaps/9000.bmp
#   ICON    1123   icons/1123.ico        (a group icon: the whole ICO file)
#   CURSOR  8000   cursors/8000.cur      (a group cursor: the whole CUR file)
# An id that is not a number is a resource name (stored in upper case).
function(ryl_resources target)
  cmake_parse_arguments(ARG "" "NAME;MANIFEST" "" ${ARGN})
  get_filename_component(manifest ${ARG_MANIFEST} ABSOLUTE)
  get_filename_component(base ${manifest} DIRECTORY)
  # The files are dependencies of the generation step; read the manifest for them now.
  file(STRINGS ${manifest} lines)
  set(inputs ${manifest})
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*([A-Z]+)[ \t]+([^ \t]+)[ \t]+([^ \t#]+)")
      list(APPEND inputs ${base}/${CMAKE_MATCH_3})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  set(out_dir ${CMAKE_BINARY_DIR}/generated/resources)
  set(source ${out_dir}/${ARG_NAME}.cpp)
  set(header ${out_dir}/${ARG_NAME}.h)
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DNAME=${ARG_NAME} -DSOURCE=${source} -DHEADER=${header}
            -P ${RYL_CMAKE_DIR}/RylEmbedResources.cmake
    DEPENDS ${inputs} ${RYL_CMAKE_DIR}/RylEmbedResources.cmake
    COMMENT "Embedding resources ${ARG_NAME}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source} ${header})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
