# The shipping ZIPs, made with cpack from the build directory (executables stripped):
#   win32 preset: Duskrun2-game-win32.zip: duskgate.exe, pakmill.exe, Duskrun2.exe, packs\, LEIA-ME.txt
#   win64 preset: Duskrun2-modtools-win64.zip: pakforge.exe, pakmill.exe
if(NOT WIN32)
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  install(TARGETS duskgate pakmill Duskrun2 RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/samples/packs/ DESTINATION packs)
  install(FILES ${PROJECT_SOURCE_DIR}/samples/package/LEIA-ME.txt DESTINATION .)
  set(CPACK_PACKAGE_FILE_NAME Duskrun2-game-win32)
else()
  install(TARGETS pakforge pakmill RUNTIME DESTINATION .)
  set(CPACK_PACKAGE_FILE_NAME Duskrun2-modtools-win64)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_NAME Duskrun2)
include(CPack)

# The game package unpacks to its layout, and every executable in it imports only system DLLs.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_test(NAME game_package
           COMMAND ${PROJECT_SOURCE_DIR}/samples/package/check_package.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
                   ${CMAKE_OBJDUMP} ${PROJECT_SOURCE_DIR}/launcher/check_imports.sh)
  set_tests_properties(game_package PROPERTIES LABELS imports PASS_REGULAR_EXPRESSION "package OK")
endif()
