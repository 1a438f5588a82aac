# The project's own run-time checks: a File that goes with a failure nobody
# asked about, two threads at once on a job's part files, a record finder
# given a new range too soon. Each ends the program with a message. They are
# on where CJB_CHECKS is (the sanitizer and fuzz builds, the Windows tests)
# and never in the program or split_headless.
#
# Code tests them with `#if CJB_CHECKS` (services/checks.hpp). The macro is
# set by the library a target links, never by hand: cjb_library_variants
# makes each library that holds checks twice, and each variant defines it, 0
# or 1, for itself and for every target that links it. Inline code
# (RecordFinder, OneThreadAtATime) differs with the checks, so the two
# variants must never meet in one program: CMake refuses a target whose
# libraries disagree (the CJB_CHECKS property below), and a file that
# includes services/checks.hpp without either does not compile.

# Marks `target` as compiled with the checks (ON) or without them (OFF).
function(cjb_set_checks target checks)
  if(checks)
    set(value 1)
  else()
    set(value 0)
  endif()
  target_compile_definitions(${target} PUBLIC CJB_CHECKS=${value})
  set_target_properties(${target} PROPERTIES INTERFACE_CJB_CHECKS ${value})
  set_property(TARGET ${target} APPEND PROPERTY COMPATIBLE_INTERFACE_BOOL CJB_CHECKS)
endfunction()

# cjb_library_variants(NAME TYPE SOURCES... [LINK LIBRARIES...]): the
# library NAME of TYPE (STATIC, OBJECT) from SOURCES, linking LIBRARIES
# publicly, without the checks, for the programs; and NAME_testing for the
# tests: where CJB_CHECKS is on, the same compiled again with the checks,
# elsewhere another name for NAME.
function(cjb_library_variants name type)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINK")
  set(variants ${name})
  if(CJB_CHECKS)
    list(APPEND variants ${name}_testing)
  endif()
  foreach(variant IN LISTS variants)
    add_library(${variant} ${type} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${variant} PUBLIC ${arg_LINK})
  endforeach()
  cjb_set_checks(${name} OFF)
  if(CJB_CHECKS)
    cjb_set_checks(${name}_testing ON)
  else()
    add_library(${name}_testing ALIAS ${name})
  endif()
endfunction()
