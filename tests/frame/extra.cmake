# The frame test reads the export list and the internal headers directly.
target_include_directories(test_frame PRIVATE ${PROJECT_SOURCE_DIR}/src/frame)
find_package(Threads REQUIRED)
target_link_libraries(test_frame PRIVATE Threads::Threads)
if(NOT WIN32)
  # Only the built names are visible in the shared library, each at the stub
  # that jumps through its slot.
  add_test(NAME frame_shared_exports
           COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:vekdx> -DNM=${CMAKE_NM}
                   -DLIST=${PROJECT_SOURCE_DIR}/src/frame/exports.inc
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/frame/check_exports.cmake)
endif()
if(NOT WIN32)
  # The shared-library test opens libvekdx.so itself.
  add_dependencies(test_frame vekdx)
  target_compile_definitions(test_frame PRIVATE VEK_SHARED_LIBRARY="$<TARGET_FILE:vekdx>")
  target_link_libraries(test_frame PRIVATE ${CMAKE_DL_LIBS})
endif()
