# The release folder a Windows user takes as it is, and a .zip of it: release/velmora/ beside the build's
# other outputs, with velmora.exe, docs/recovery.md (the program's texts send users there) and the read-me.
set(velmora_release_dir "${CMAKE_BINARY_DIR}/release/velmora")
set(velmora_release_zip "${CMAKE_BINARY_DIR}/release/velmora.zip")
set(velmora_release_inputs
  "${CMAKE_SOURCE_DIR}/docs/recovery.md"
  "${CMAKE_SOURCE_DIR}/docs/release/README-zh.txt")

add_custom_command(
  OUTPUT "${velmora_release_zip}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${velmora_release_dir}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${velmora_release_dir}/docs"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:velmora>" "${velmora_release_dir}/velmora.exe"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/docs/recovery.md" "${velmora_release_dir}/docs/recovery.md"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/docs/release/README-zh.txt" "${velmora_release_dir}/README-zh.txt"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${velmora_release_zip}"
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${velmora_release_zip}" --format=zip velmora
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/release"
  DEPENDS velmora ${velmora_release_inputs}
  COMMENT "Release folder and velmora.zip"
  VERBATIM)
add_custom_target(velmora_release ALL DEPENDS "${velmora_release_zip}")
