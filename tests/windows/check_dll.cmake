# Reads vekdx.dll with objdump and checks the file: an ordinal base of 1 and
# exactly the built names of the export list, each with its line position as
# ordinal; imports from system DLLs only; the entry table in .rdata; and no
# aligned 256- or 512-bit move that touches memory (the stack of a Win64
# function is only 16-byte aligned); the version resource (2018.0.1.992, US
# English, Unicode).  Nothing here runs the DLL, so the check also serves a
# DLL built for a processor that the build host lacks.
# Arguments: -DDLL=<vekdx.dll> -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DLIST=<exports.inc>

function(objdump out)
  execute_process(COMMAND ${OBJDUMP} ${ARGN} ${DLL} OUTPUT_VARIABLE _o RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${ARGN} failed on ${DLL}")
  endif()
  set(${out} "${_o}" PARENT_SCOPE)
endfunction()

set(_errors "")

# The export list: name@ordinal of every built name.
file(STRINGS ${LIST} _lines REGEX "^VEK_EXPORT\\(")
set(_want "")
set(_ordinal 0)
foreach(_l IN LISTS _lines)
  math(EXPR _ordinal "${_ordinal} + 1")
  if(_l MATCHES "^VEK_EXPORT\\(([A-Za-z0-9_]+), 1\\)$")
    list(APPEND _want "${CMAKE_MATCH_1}@${_ordinal}")
  endif()
endforeach()

objdump(_p -p)
if(NOT _p MATCHES "Ordinal Base[ \t]+1\n")
  string(APPEND _errors "ordinal base is not 1\n")
endif()
# "[Ordinal/Name Pointer] Table" lines: "[index] name", the index counted from the base.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n([^\n]+\n)*" _names "${_p}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z0-9_]+" _entries "${_names}")
set(_got "")
foreach(_e IN LISTS _entries)
  string(REGEX MATCH "^\\[ *([0-9]+)\\] (.+)$" _m "${_e}")
  math(EXPR _ord "${CMAKE_MATCH_1} + 1")
  list(APPEND _got "${CMAKE_MATCH_2}@${_ord}")
endforeach()
list(SORT _got)
list(SORT _want)
if(NOT _got STREQUAL _want)
  string(APPEND _errors "exports differ from the list\n  exported: ${_got}\n  expected: ${_want}\n")
endif()
if(_p MATCHES "Forwarder RVA|Forwarder string")
  string(APPEND _errors "an export is forwarded\n")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" _dlls "${_p}")
foreach(_d IN LISTS _dlls)
  string(REGEX REPLACE "^DLL Name: " "" _d "${_d}")
  string(TOLOWER "${_d}" _d)
  if(NOT _d MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
    string(APPEND _errors "imports from ${_d}\n")
  endif()
endforeach()

# Section of the entry table: objdump -t numbers sections from 1, -h from 0.
objdump(_t -t)
objdump(_h -h)
if(NOT _t MATCHES "\\(sec +([0-9]+)\\)[^\n]* vekEntryTable\n")
  string(APPEND _errors "no symbol vekEntryTable\n")
else()
  math(EXPR _idx "${CMAKE_MATCH_1} - 1")
  if(NOT _h MATCHES "\n +${_idx} ([.A-Za-z0-9_$]+) ")
    string(APPEND _errors "no section ${_idx}\n")
  elseif(NOT CMAKE_MATCH_1 STREQUAL ".rdata")
    string(APPEND _errors "vekEntryTable is in ${CMAKE_MATCH_1}, not .rdata\n")
  endif()
endif()

objdump(_d -d --no-show-raw-insn)
string(REGEX MATCHALL "vmov(aps|apd|dqa|dqa32|dqa64)[ \t]+[^\n]*%[yz]mm[^\n]*" _moves "${_d}")
foreach(_m IN LISTS _moves)
  if(_m MATCHES "\\(")
    string(APPEND _errors "aligned vector move: ${_m}\n")
  endif()
endforeach()

# The version resource: VS_FIXEDFILEINFO (signature 0xFEEF04BD, structure
# version 1.0) with file and product version 2018.0.1.992, and the string
# table 040904b0 (US English, Unicode) with its translation 0x0409, 1200.
file(READ ${DLL} _hex HEX)
#            signature  struct ver  file MS    file LS    product MS product LS
set(_fixed "bd04effe000001000000e207e00301000000e207e0030100")
string(FIND "${_hex}" "${_fixed}" _at)
if(_at EQUAL -1)
  string(APPEND _errors "no version resource 2018.0.1.992\n")
endif()
# "040904b0" in UTF-16LE, and the Translation value 0x0409, 0x04b0.
string(FIND "${_hex}" "300034003000390030003400620030000000" _str)
string(FIND "${_hex}" "0904b004" _tr)
if(_str EQUAL -1 OR _tr EQUAL -1)
  string(APPEND _errors "the version resource is not US English, Unicode\n")
endif()

if(_errors)
  message(FATAL_ERROR "${DLL}:\n${_errors}")
endif()
list(LENGTH _want _n)
message(STATUS "${_n} exports with their ordinals, system imports only, entry table in .rdata, version resource 2018.0.1.992")
