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

# The public headers of the engine's libraries, installed for hosts: each
# header directly inside one of these folders. What a host must not include
# lives elsewhere: the tools' code in packtools/, test helpers in a testing/
# sub-folder (a library's own inner headers would go to an internal/ one); the
# other system's renderer seams stay out.
set(duskrun_public_folders packformat filelayer base renderer renderer/image renderer/d3d8)
if(WIN32)
  list(APPEND duskrun_public_folders renderer/windows)
else()
  list(APPEND duskrun_public_folders renderer/native)
endif()
set(DUSKRUN_PUBLIC_HEADERS "")
foreach(folder IN LISTS duskrun_public_folders)
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(APPEND DUSKRUN_PUBLIC_HEADERS ${headers})
endforeach()
