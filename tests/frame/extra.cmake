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
if(NOT WIN32)
  # Every generator in tools/ names its output in its usage line
  # ("python3 tools/gen_x.py > src/.../x.cpp"); the committed file must be
  # exactly what it writes.
  find_program(VEK_PYTHON3 python3)
  file(GLOB _gens CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_*.py)
  foreach(_gen IN LISTS _gens)
    file(READ ${_gen} _text)
    get_filename_component(_name ${_gen} NAME_WE)
    if(NOT _text MATCHES "python3 tools/${_name}\\.py > ([A-Za-z0-9_./-]+)")
      message(FATAL_ERROR "${_gen} does not name its output (python3 tools/${_name}.py > file)")
    endif()
    if(NOT VEK_PYTHON3)
      message(WARNING "vekdx: no python3; ${_name} is not compared with its output")
      continue()
    endif()
    add_test(NAME generated_${_name}
             COMMAND ${CMAKE_COMMAND} -DPYTHON=${VEK_PYTHON3} -DGEN=${_gen}
                     -DOUT=${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/frame/check_generated.cmake)
  endforeach()
endif()
# The header compiles as C without a single warning.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/frame/header_c.c PROPERTIES COMPILE_OPTIONS "-Werror")
