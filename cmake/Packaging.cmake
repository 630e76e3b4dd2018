# The shipping ZIPs, made with cpack from the build directory (executables stripped):
#   win32 preset: Duskrun2-game-win32.zip: duskgate.exe, pakmill.exe, Duskrun2.exe, packs\, LEIA-ME.txt,
#                 README.txt (the player texts get CRLF line endings here, whatever the checkout has)
#   win64 preset: Duskrun2-modtools-win64.zip: pakforge.exe, pakmill.exe, README.txt (CRLF)
#                 DuskrunEngine-<version>-SDK-win64.zip (cpack --config CPackSDKConfig.cmake): the engine SDK,
#                 the install component "sdk" of cmake/Install.cmake; its duskrun.dll stripped (install
#                 strips executables and DLLs only: the static and import libraries keep their symbols)
if(NOT WIN32)
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  install(TARGETS duskgate pakmill Duskrun2 RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/samples/packs/ DESTINATION packs)
  foreach(text LEIA-ME.txt README.txt)
    set(source ${PROJECT_SOURCE_DIR}/samples/package/${text})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} contents)
    string(REPLACE "\r\n" "\n" contents "${contents}")
    string(REPLACE "\n" "\r\n" contents "${contents}")
    file(WRITE ${PROJECT_BINARY_DIR}/package/${text} "${contents}")
    install(FILES ${PROJECT_BINARY_DIR}/package/${text} DESTINATION .)
  endforeach()
  set(package_name Duskrun2-game-win32)
else()
  install(TARGETS pakforge pakmill RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/pakforge/package/README.txt DESTINATION .)
  set(package_name Duskrun2-modtools-win64)
endif()
set(CPACK_PACKAGE_FILE_NAME ${package_name})
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_NAME Duskrun2)
# The players' and modders' ZIPs hold the default component only, never the SDK.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)

# The SDK ZIP for Windows developers: the same settings over the component "sdk".
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(sdk_package_name DuskrunEngine-${PROJECT_VERSION}-SDK-win64)
  file(WRITE ${PROJECT_BINARY_DIR}/CPackSDKConfig.cmake
       "include(\"\${CMAKE_CURRENT_LIST_DIR}/CPackConfig.cmake\")\n"
       "set(CPACK_PACKAGE_NAME DuskrunEngine)\n"
       "set(CPACK_PACKAGE_FILE_NAME ${sdk_package_name})\n"
       "set(CPACK_INSTALL_CMAKE_PROJECTS \"${PROJECT_BINARY_DIR};${PROJECT_NAME};sdk;/\")\n"
       "set(CPACK_STRIP_FILES ON)\n"
       "set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)\n")
endif()

# Each package unpacks to its layout, and every executable in it imports only system DLLs.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(package_test game_package)
  set(package_files Duskrun2.exe LEIA-ME.txt README.txt duskgate.exe packs/duskrun2_art.pak packs/duskrun2_scene.pak
                    pakmill.exe)
else()
  set(package_test modtools_package)
  set(package_files README.txt pakforge.exe pakmill.exe)
endif()
add_test(NAME ${package_test}
         COMMAND ${PROJECT_SOURCE_DIR}/samples/package/check_package.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
                 ${CMAKE_OBJDUMP} ${PROJECT_SOURCE_DIR}/launcher/check_imports.sh
                 ${package_name}.zip ${package_files})
set_tests_properties(${package_test} PROPERTIES LABELS imports PASS_REGULAR_EXPRESSION "package OK")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set_tests_properties(${package_test} PROPERTIES FIXTURES_SETUP game_zip
    ENVIRONMENT "DUSKRUN_PACKAGE_UNPACK_DIR=${DUSKRUN_GAME_PACKAGE_DIR}")
else()
  add_test(NAME sdk_package
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-sdk-zip.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
                   ${sdk_package_name})
  set_tests_properties(sdk_package PROPERTIES LABELS imports PASS_REGULAR_EXPRESSION "SDK ZIP OK")
endif()
