# The engine's headers as its users include them: <duskrun/filelayer/cz_file.h>.
# The build tree gets include/duskrun/ whose library folders are links to the
# source folders, beside duskrun/version.h and the umbrella headers of sdk/;
# the SDK installs the same layout (cmake/Install.cmake). Sources inside the
# project may keep their "filelayer/cz_file.h" includes.
set(DUSKRUN_BUILD_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(duskrun_mirror ${DUSKRUN_BUILD_INCLUDE_DIR}/duskrun)
file(MAKE_DIRECTORY ${duskrun_mirror})
foreach(folder packformat filelayer renderer base)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${duskrun_mirror}/${folder} SYMBOLIC)
endforeach()
file(GLOB duskrun_umbrella_headers RELATIVE ${PROJECT_SOURCE_DIR}/sdk ${PROJECT_SOURCE_DIR}/sdk/*.h)
foreach(header IN LISTS duskrun_umbrella_headers)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/sdk/${header} ${duskrun_mirror}/${header} SYMBOLIC)
endforeach()
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/capi/duskrun.h ${duskrun_mirror}/duskrun.h SYMBOLIC)
configure_file(${PROJECT_SOURCE_DIR}/sdk/version.h.in ${duskrun_mirror}/version.h @ONLY)
include_directories(${DUSKRUN_BUILD_INCLUDE_DIR})

# The public headers of the engine's libraries, installed for hosts: the
# tools' libraries, test helpers and the other platform's seams stay out.
set(DUSKRUN_PUBLIC_HEADERS
  packformat/pack_format.h packformat/checksums.h packformat/pack_tree.h packformat/pack_index.h
  packformat/pack_problem.h packformat/pack_reader.h
  packformat/lzo_codec.h packformat/name_encoding.h packformat/stream_position.h
  filelayer/cz_file.h filelayer/file_settings.h filelayer/file_error_text.h filelayer/pack_mount.h
  filelayer/pack_registry.h filelayer/disk_stream.h filelayer/pack_browse.h filelayer/utf8_names.h
  base/owned_list.h
  renderer/renderer.h renderer/renderer_types.h renderer/renderer_error_text.h renderer/image/cz_image.h)
file(GLOB duskrun_d3d8_headers RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/renderer/d3d8/*.h)
list(APPEND DUSKRUN_PUBLIC_HEADERS ${duskrun_d3d8_headers})
if(WIN32)
  list(APPEND DUSKRUN_PUBLIC_HEADERS renderer/windows/direct3d8_device_windows.h
                                     renderer/windows/host_window_windows.h)
else()
  list(APPEND DUSKRUN_PUBLIC_HEADERS renderer/native/machine_profile.h renderer/native/direct3d8_profile.h)
endif()
