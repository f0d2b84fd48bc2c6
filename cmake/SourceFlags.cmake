# Per-file compile flags.
#
# The power function and its evaluator raise exceptions and produce NaNs,
# infinities and overflows on purpose, and run in the caller's rounding mode:
# keep the compiler from folding or moving such operations.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/src/frame/pow.cpp
  ${PROJECT_SOURCE_DIR}/src/frame/pow_special.cpp
  PROPERTIES COMPILE_OPTIONS -frounding-math)
