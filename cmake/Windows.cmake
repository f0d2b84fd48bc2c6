# The Windows x64 DLL: vekdx.dll with the exports and ordinals of the .def
# file generated from the export list, the version resource, no runtime DLL
# beyond the system's, and (when cross-built) the tests run under Wine.

enable_language(RC)

# GCC keeps the Win64 stack only 16-byte aligned, yet may spill 256- and
# 512-bit registers with aligned moves; the assembler turns every aligned
# vector move into its unaligned form, which is as fast on aligned data.
target_compile_options(vek_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX,C>:-Wa,-muse-unaligned-vector-move>)
# <windows.h> must not define min and max over the standard library's.
target_compile_definitions(vek_flags INTERFACE NOMINMAX)

target_sources(vekdx PRIVATE ${PROJECT_SOURCE_DIR}/src/frame/version.rc)
# vekdx.dll, with the import library libvekdx.dll.a.
set_target_properties(vekdx PROPERTIES PREFIX "" LINK_DEPENDS "${VEK_DEF_FILE}")
# The .def file names every built export with its ordinal; nothing else is
# exported.  libgcc and libstdc++ are linked in, so the DLL imports from the
# system's DLLs only.
target_link_options(vekdx PRIVATE "${VEK_DEF_FILE}" -static-libgcc -static-libstdc++ -static
                    "LINKER:--no-undefined" "LINKER:--dynamicbase" "LINKER:--nxcompat"
                    "LINKER:--high-entropy-va")

# Programs built for Windows on another system run under Wine, in a prefix of
# the build tree that the build creates once.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(VEK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  find_program(VEK_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(VEK_WINE AND VEK_WINESERVER)
    set(VEK_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
    set(_wine_env WINEPREFIX=${VEK_WINEPREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${_wine_env} ${VEK_WINE})
    # A hung Wine fails the build instead of stalling it.
    find_program(VEK_TIMEOUT timeout REQUIRED)
    add_custom_command(OUTPUT "${VEK_WINEPREFIX}/system.reg"
                       COMMAND ${VEK_TIMEOUT} 300 ${CMAKE_COMMAND} -E env ${_wine_env} ${VEK_WINE} wineboot --init
                       COMMAND ${VEK_TIMEOUT} 300 ${CMAKE_COMMAND} -E env ${_wine_env} ${VEK_WINESERVER} -w
                       COMMENT "Creating the Wine prefix" VERBATIM)
    add_custom_target(vek_wineprefix ALL DEPENDS "${VEK_WINEPREFIX}/system.reg")
    message(STATUS "vekdx: tests run under ${VEK_WINE}")
  else()
    message(WARNING "vekdx: no Wine (wine64) found; ctest cannot run the Windows tests")
  endif()
endif()
