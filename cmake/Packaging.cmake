# The shipping ZIPs, made with cpack from the build directory (executables stripped):
#   win32 preset: Duskrun2-game-win32.zip: duskgate.exe, pakmill.exe, Duskrun2.exe, packs\, LEIA-ME.txt
#   win64 preset: Duskrun2-modtools-win64.zip: pakforge.exe, pakmill.exe, README.txt (CRLF)
if(NOT WIN32)
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  install(TARGETS duskgate pakmill Duskrun2 RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/samples/packs/ DESTINATION packs)
  install(FILES ${PROJECT_SOURCE_DIR}/samples/package/LEIA-ME.txt DESTINATION .)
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
include(CPack)

# Each package unpacks to its layout, and every executable in it imports only system DLLs.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(package_test game_package)
  set(package_files Duskrun2.exe LEIA-ME.txt duskgate.exe packs/duskrun2_art.pak packs/duskrun2_scene.pak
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
