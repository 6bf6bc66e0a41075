# Man pages and the changelog are installed compressed as Debian ships them: gzip -9n,
# the best compression and no file name or time stamp inside, so that the same text
# always gives the same bytes.
#
# pelmora_install_gzipped(OWNER FILE DESTINATION): FILE (relative to the calling folder)
# compressed to FILE.gz in the build folder whenever OWNER is built, so that installing
# after building the programs alone finds it, and installed in DESTINATION.
function(pelmora_install_gzipped owner file destination)
  get_filename_component(name "${file}" NAME)
  set(compressed "${CMAKE_CURRENT_BINARY_DIR}/${name}.gz")
  add_custom_command(
    OUTPUT "${compressed}"
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh "${CMAKE_CURRENT_SOURCE_DIR}/${file}"
            "${compressed}"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${file}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(gzip_${name} DEPENDS "${compressed}")
  add_dependencies(${owner} gzip_${name})
  install(FILES "${compressed}" DESTINATION "${destination}")
endfunction()
