# The two tall-region tests convert 2^31 rows each: each runs as a test of its
# own, with the whole timeout.  They test how the rows are walked, which the
# optimised builds show; the sanitizer builds, where each takes minutes, leave
# them out.
if(NOT VEK_SANITIZE)
  add_test(NAME layout_tall_bands COMMAND test_layout --gtest_filter=FilterBands.TallRegionOfZeroSteps)
  add_test(NAME layout_tall_planes COMMAND test_layout --gtest_filter=FilterPlanes.TallRegionOfZeroSteps)
endif()
cmake_language(DEFER CALL set_tests_properties layout PROPERTIES ENVIRONMENT "GTEST_FILTER=-*.TallRegionOfZeroSteps")
