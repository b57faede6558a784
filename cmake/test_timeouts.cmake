# Every test ends: a GoogleTest case that hangs is stopped by CTest and
# reported as a failure instead of holding the run for ever.
#
# Include before the test folders. gtest_discover_tests() gains a default
# TIMEOUT test property (TAMAREL_TEST_TIMEOUT seconds) whenever its call sets
# none in PROPERTIES; a folder whose cases need longer keeps writing
# `PROPERTIES TIMEOUT <seconds>` in its own call, which wins. Tests added
# with add_test() set their TIMEOUT themselves.
include(GoogleTest)

# Well above the longest case without a limit of its own (about 25 s on a
# loaded two-core machine), doubled under the sanitizers, which run slower.
if(TAMAREL_SANITIZE)
  set(TAMAREL_TEST_TIMEOUT 240)  # seconds a test case may run unless its folder allows more
else()
  set(TAMAREL_TEST_TIMEOUT 120)  # seconds a test case may run unless its folder allows more
endif()

# Wraps GoogleTest's own function, which CMake keeps as _gtest_discover_tests.
function(gtest_discover_tests target)
  set(arguments ${ARGN})
  list(FIND arguments PROPERTIES properties_at)
  if(properties_at EQUAL -1)
    list(APPEND arguments PROPERTIES TIMEOUT ${TAMAREL_TEST_TIMEOUT})
  else()
    # Everything after PROPERTIES up to the next keyword is the property list;
    # the keywords that may follow it are never test property names.
    math(EXPR first "${properties_at} + 1")
    list(SUBLIST arguments ${first} -1 properties)
    if(NOT "TIMEOUT" IN_LIST properties)
      list(INSERT arguments ${first} TIMEOUT ${TAMAREL_TEST_TIMEOUT})
    endif()
  endif()
  _gtest_discover_tests(${target} ${arguments})
endfunction()
