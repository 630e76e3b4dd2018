# The engine SDK: `cmake --install <build-dir> --prefix <dir>` installs the
# engine's static libraries, the C interface's shared library, their public
# headers under include/duskrun/ (cmake/SdkHeaders.cmake), the CMake package
# DuskrunEngine, pkg-config files, the Python package, a sample pack and machine
# profile:
#   find_package(DuskrunEngine CONFIG REQUIRED)
#   target_link_libraries(host PRIVATE Duskrun::filelayer Duskrun::renderer)
# The C library is exported on its own (DuskrunCTargets.cmake): it carries the
# engine and LZO inside, so a C host needs neither LZO's files nor a C++ flag.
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
  # Hosts include <duskrun/filelayer/cz_file.h>: in the build through the
  # include/duskrun links, installed from include/. C++20 comes with the target
  # as a minimum: a host that builds as C++23 stays C++23.
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES
      "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR};${DUSKRUN_BUILD_INCLUDE_DIR}>;$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
  target_compile_features(${target} INTERFACE cxx_std_20)
endforeach()

# LZO is a library of the system natively and of .deps/ for mingw: the
# installed package finds it again as Duskrun::lzo2 (DuskrunEngineConfig.cmake).
get_target_property(packformat_links packformat INTERFACE_LINK_LIBRARIES)
list(TRANSFORM packformat_links REPLACE "^lzo2$" "$<BUILD_INTERFACE:lzo2>;$<INSTALL_INTERFACE:Duskrun::lzo2>")
set_target_properties(packformat PROPERTIES INTERFACE_LINK_LIBRARIES "${packformat_links}")

foreach(export_set DuskrunEngineTargets DuskrunCTargets)
  if(export_set STREQUAL "DuskrunCTargets")
    set(targets duskrun)
  else()
    set(targets ${duskrun_sdk_targets})
  endif()
  install(TARGETS ${targets}
          EXPORT ${export_set}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk NAMELINK_COMPONENT sdk
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sdk)
  install(EXPORT ${export_set} NAMESPACE Duskrun:: DESTINATION ${DUSKRUN_SDK_CMAKE_DIR} COMPONENT sdk)
endforeach()

# The public headers in their folders, the umbrella headers, the C header and
# duskrun/version.h.
foreach(header IN LISTS DUSKRUN_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${DUSKRUN_SDK_INCLUDE_DIR}/${folder} COMPONENT sdk)
endforeach()
list(TRANSFORM duskrun_umbrella_headers PREPEND ${PROJECT_SOURCE_DIR}/sdk/)
install(FILES ${duskrun_umbrella_headers} ${PROJECT_SOURCE_DIR}/capi/duskrun.h
              ${DUSKRUN_BUILD_INCLUDE_DIR}/duskrun/version.h
        DESTINATION ${DUSKRUN_SDK_INCLUDE_DIR} COMPONENT sdk)
# A pack to try the File layer on, with the names file of its three files.
install(FILES ${PROJECT_SOURCE_DIR}/sdk/sample-machine.profile ${PROJECT_SOURCE_DIR}/sdk/sample-names.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/duskrun COMPONENT sdk)
install(FILES ${PROJECT_SOURCE_DIR}/capi/testdata/sample.pak DESTINATION ${CMAKE_INSTALL_DATADIR}/duskrun COMPONENT sdk)
# The Python package duskrun (capi/python, without its tests): installed with
# `pip install <prefix>/share/duskrun/python`, it finds the C library in this
# prefix's lib/ (bin/ on Windows) by the folder pip installed it from.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/capi/python/ DESTINATION ${CMAKE_INSTALL_DATADIR}/duskrun/python COMPONENT sdk
        FILES_MATCHING PATTERN "*.py" PATTERN "pyproject.toml" PATTERN "tests" EXCLUDE PATTERN "__pycache__" EXCLUDE)

# pkg-config: duskrun-packformat, duskrun-filelayer, duskrun-renderer (static
# C++ libraries) and duskrun (the C interface), relocatable with the prefix.
# The C++ ones force no -std: they need C++20 or later, which their variable
# cxx_standard_minimum states and their headers check; the host picks its own.
# The C library's gives a C compiler nothing but the include folder, and it
# requires nothing: LZO and the engine are inside the shared library.
set(duskrun_pc_dir ${PROJECT_BINARY_DIR}/sdk/pkgconfig)
function(duskrun_pkg_config name description requires libs)
  set(standard "")
  if(NOT name STREQUAL "duskrun")
    set(standard "cxx_standard_minimum=c++20\n")
  endif()
  file(WRITE ${duskrun_pc_dir}/${name}.pc
       "prefix=\${pcfiledir}/../..\n"
       "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
       "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}\n${standard}\n"
       "Name: ${name}\nDescription: ${description}\nVersion: ${PROJECT_VERSION}\n"
       "Requires: ${requires}\nCflags: -I\${includedir}\nLibs: -L\${libdir} ${libs}\n")
  install(FILES ${duskrun_pc_dir}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT sdk)
endfunction()
duskrun_pkg_config(duskrun-packformat "Duskrun engine: the pack format (C++20 or later)" "" "-lpackformat -llzo2")
duskrun_pkg_config(duskrun-filelayer "Duskrun engine: the File layer (C++20 or later)"
                   "duskrun-packformat = ${PROJECT_VERSION}" "-lfilelayer")
if(WIN32)
  set(duskrun_renderer_libs "-lrenderer -lrendererlogic -lwinmm")
else()
  set(duskrun_renderer_libs "-lrenderer -lrendererlogic -ldirect3d8profile")
endif()
duskrun_pkg_config(duskrun-renderer "Duskrun engine: the renderer (C++20 or later)"
                   "duskrun-filelayer = ${PROJECT_VERSION}" "${duskrun_renderer_libs}")
duskrun_pkg_config(duskrun "Duskrun engine: the C interface to the File layer" "" "-lduskrun")

# The mingw builds carry their LZO with them, so that the SDK ZIP is whole.
if(CMAKE_CROSSCOMPILING)
  install(FILES ${LZO_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
endif()
# duskrun.def, written by the linker from duskrun.dll's exports: an MSVC user
# makes the import library duskrun.lib from it (docs/EMBEDDING.md).
if(WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/capi/duskrun.def DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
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
endif()
# docs/EMBEDDING.md's code, taken from the document, built against the
# installed SDK and run: natively, and cross-built and run under wine.
if(NOT DUSKRUN_SANITIZE AND NOT DUSKRUN_FUZZ AND (NOT CMAKE_CROSSCOMPILING OR DUSKRUN_TARGET_ARCH STREQUAL "x86_64"))
  add_test(NAME embedding_guide COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-embedding-guide.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(embedding_guide PROPERTIES PASS_REGULAR_EXPRESSION "guide OK")
endif()
