# Per-file compile flags.
#
# The power function and its evaluator raise exceptions and produce NaNs,
# infinities and overflows on purpose, and run in the caller's rounding mode:
# keep the compiler from folding or moving such operations.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/src/frame/pow.cpp
  ${PROJECT_SOURCE_DIR}/src/frame/pow_special.cpp
  PROPERTIES COMPILE_OPTIONS -frounding-math)

# The gray conversions and the color twists round in the caller's rounding
# mode, or in the one the integer twists force for the call: no folding or
# moving of float operations across it.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/src/tone/gray.cpp
  ${PROJECT_SOURCE_DIR}/src/tone/twist.cpp
  PROPERTIES COMPILE_OPTIONS -frounding-math)

# The float-vector routines and the float gamma functions compute in the
# caller's rounding mode.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/src/tone/float_vec.cpp
  ${PROJECT_SOURCE_DIR}/src/tone/gamma_float.cpp
  PROPERTIES COMPILE_OPTIONS -frounding-math)
