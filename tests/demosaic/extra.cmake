# OpenCV, where installed, serves as a sanity check of the edge-directed
# interior.
find_package(OpenCV QUIET COMPONENTS core imgproc)
if(OpenCV_FOUND AND NOT CMAKE_CROSSCOMPILING)
  target_compile_definitions(test_demosaic PRIVATE VEK_HAVE_OPENCV=1)
  target_include_directories(test_demosaic SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(test_demosaic PRIVATE ${OpenCV_LIBS})
endif()
