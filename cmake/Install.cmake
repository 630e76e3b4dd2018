# The engine SDK: `cmake --install <build-dir> --prefix <dir>` installs the
# engine's static libraries, their headers under include/duskrun/ (folder names
# kept, tests and testing/ folders left out) and the CMake package
# DuskrunEngine:
#   find_package(DuskrunEngine CONFIG REQUIRED)
#   target_link_libraries(host PRIVATE Duskrun::filelayer Duskrun::renderer)
# Everything goes to the install component "sdk", which the shipping ZIPs leave
# out; the win64 preset packs it into its own ZIP (cmake/Packaging.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DUSKRUN_SDK_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/duskrun)
set(DUSKRUN_SDK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/DuskrunEngine)

# The libraries a host links, and the ones they stand on. direct3d8profile is
# the renderer's Direct3D 8 on systems without one (natively).
set(duskrun_sdk_targets packformat filelayer rendererlogic renderer ownedlist)
if(NOT WIN32)
  list(APPEND duskrun_sdk_targets direct3d8profile)
endif()

foreach(target IN LISTS duskrun_sdk_targets)
  # In the build the include root is the source tree; installed it is include/duskrun.
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES
      "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>;$<INSTALL_INTERFACE:${DUSKRUN_SDK_INCLUDE_DIR}>")
endforeach()

# LZO is a library of the system natively and of .deps/ for mingw: the
# installed package finds it again as Duskrun::lzo2 (DuskrunEngineConfig.cmake).
get_target_property(packformat_links packformat INTERFACE_LINK_LIBRARIES)
list(TRANSFORM packformat_links REPLACE "^lzo2$" "$<BUILD_INTERFACE:lzo2>;$<INSTALL_INTERFACE:Duskrun::lzo2>")
set_target_properties(packformat PROPERTIES INTERFACE_LINK_LIBRARIES "${packformat_links}")

install(TARGETS ${duskrun_sdk_targets}
        EXPORT DuskrunEngineTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk
        INCLUDES DESTINATION ${DUSKRUN_SDK_INCLUDE_DIR})
install(EXPORT DuskrunEngineTargets NAMESPACE Duskrun:: DESTINATION ${DUSKRUN_SDK_CMAKE_DIR} COMPONENT sdk)

# Headers per folder, whatever files the folders hold; the pack writer,
# verifier and lister, and the path kinds the writer asks, are tools'
# libraries, not the engine's.
foreach(folder packformat filelayer renderer base)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${DUSKRUN_SDK_INCLUDE_DIR}/${folder}
            COMPONENT sdk
            FILES_MATCHING PATTERN "*.h"
            PATTERN "testing" EXCLUDE
            PATTERN "testdata" EXCLUDE
            PATTERN "test_support.h" EXCLUDE
            PATTERN "*_test_support.h" EXCLUDE
            PATTERN "image_allocation_tracker.h" EXCLUDE
            PATTERN "pack_writer.h" EXCLUDE
            PATTERN "path_kind*.h" EXCLUDE
            PATTERN "pack_verify.h" EXCLUDE
            PATTERN "pack_listing.h" EXCLUDE)
  endif()
endforeach()

# The mingw builds carry their LZO with them, so that the SDK ZIP is whole.
if(CMAKE_CROSSCOMPILING)
  install(FILES ${LZO_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
endif()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DuskrunEngineConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/sdk/DuskrunEngineConfig.cmake
                              INSTALL_DESTINATION ${DUSKRUN_SDK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sdk/DuskrunEngineConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sdk/DuskrunEngineConfig.cmake
              ${PROJECT_BINARY_DIR}/sdk/DuskrunEngineConfigVersion.cmake
        DESTINATION ${DUSKRUN_SDK_CMAKE_DIR} COMPONENT sdk)

# The SDK as its users take it: installed into a temporary prefix, examples/host
# built against it and run (native build only; it needs the host's compiler).
if(NOT CMAKE_CROSSCOMPILING AND NOT DUSKRUN_SANITIZE AND NOT DUSKRUN_FUZZ)
  add_test(NAME sdk_host COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-sdk.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(sdk_host PROPERTIES PASS_REGULAR_EXPRESSION "SDK OK")
  # docs/EMBEDDING.md quotes only code that this test command compiles.
  add_test(NAME embedding_snippets COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-embedding-snippets.sh)
  set_tests_properties(embedding_snippets PROPERTIES PASS_REGULAR_EXPRESSION "snippets OK")
endif()
