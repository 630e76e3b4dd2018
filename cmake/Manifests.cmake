# Application manifests embedded in the Windows programs: the Windows versions
# they were tested on, asInvoker, long paths and DPI awareness.
#   duskrun_embed_manifest(target game|console)
# The launcher's manifest sits in its own resource script (dialog.manifest).
set(DUSKRUN_MANIFEST_DIR ${CMAKE_CURRENT_LIST_DIR}/manifests)

function(duskrun_embed_manifest target kind)
  if(WIN32)
    target_sources(${target} PRIVATE ${DUSKRUN_MANIFEST_DIR}/${kind}.rc)
    set_property(SOURCE ${DUSKRUN_MANIFEST_DIR}/${kind}.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${DUSKRUN_MANIFEST_DIR}/${kind}.manifest)
    target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${DUSKRUN_MANIFEST_DIR}>)
  endif()
endfunction()
