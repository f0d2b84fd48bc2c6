# The two tall-region tests convert 2^31 rows each, which takes minutes under
# the sanitizers: each runs as a test of its own, with the whole timeout.
add_test(NAME layout_tall_bands COMMAND test_layout --gtest_filter=FilterBands.TallRegionOfZeroSteps)
add_test(NAME layout_tall_planes COMMAND test_layout --gtest_filter=FilterPlanes.TallRegionOfZeroSteps)
cmake_language(DEFER CALL set_tests_properties layout PROPERTIES ENVIRONMENT "GTEST_FILTER=-*.TallRegionOfZeroSteps")
