# Shared helpers for the per-folder CMake files.

# Warnings as errors in our own code.
function(fendrel_warnings target)
  # GCC 12 reports -Wrestrict and -Wstringop-* falsely inside libstdc++'s std::string at -O2.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers
    -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-unknown-warning-option)
  endif()
endfunction()

# fendrel_library(NAME name SOURCES ... DEPS ...): one static library per folder.
function(fendrel_library)
  cmake_parse_arguments(FL "" "NAME" "SOURCES;DEPS;PUBLIC_INCLUDE" ${ARGN})
  add_library(${FL_NAME} STATIC ${FL_SOURCES})
  target_include_directories(${FL_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${FL_NAME} PUBLIC ${FL_DEPS})
  fendrel_warnings(${FL_NAME})
endfunction()

# fendrel_test(NAME name SOURCES ... DEPS ... [options]): one GoogleTest executable, registered
# with CTest. Every test executable of tests/ is made with it, so they all share the include
# folders, the source, data and cache folder definitions and the warnings; every test starts and
# ends with the program's global state reset (tests/support/ProgramStateGuard.h).
#   LABELS label      the tests' label ("core": also run in the sanitizer build)
#   ENV ...           more environment; only with ONE_TEST, since test discovery passes one
#                     value per property (see below)
#   DISPLAY           the tests draw with OpenGL on the test command's X display (Xvfb, Mesa's
#                     software renderer) in place of the offscreen Qt platform; label "display"
#                     unless LABELS says otherwise
#   OWN_DISPLAY       the executable starts its own X server: no environment; label "display"
#   DEFINITIONS ...   more compile definitions (e.g. the paths of helper programs)
#   DEPENDS ...       targets built before this one (helper programs the tests start)
#   PROPERTIES ...    more test properties, as name value pairs
#   ONE_TEST test     one CTest test named test runs the whole executable (its cases follow
#                     each other) in place of one CTest test per GoogleTest case
#   TIMEOUT seconds   the time limit of the one test (ONE_TEST) or of each discovered test
#   NO_STATE_GUARD    no reset between tests: they run one after the other inside the running
#                     program, whose state they share
function(fendrel_test)
  cmake_parse_arguments(FT "DISPLAY;OWN_DISPLAY;NO_STATE_GUARD" "NAME;ONE_TEST;TIMEOUT"
    "SOURCES;DEPS;LABELS;ENV;DEFINITIONS;DEPENDS;PROPERTIES" ${ARGN})
  add_executable(${FT_NAME} ${FT_SOURCES})
  if(NOT FT_NO_STATE_GUARD)
    target_sources(${FT_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ProgramStateGuard.cpp)
  endif()
  target_include_directories(${FT_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${FT_NAME} PRIVATE ${FT_DEPS} fendrel_platform GTest::gtest GTest::gmock GTest::gtest_main)
  fendrel_warnings(${FT_NAME})
  target_compile_definitions(${FT_NAME} PRIVATE
    FENDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FENDREL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    FENDREL_TEST_CACHE_DIR="${PROJECT_BINARY_DIR}/test-cache"
    ${FT_DEFINITIONS})
  if(FT_DEPENDS)
    add_dependencies(${FT_NAME} ${FT_DEPENDS})
  endif()

  if(FT_DISPLAY OR FT_OWN_DISPLAY)
    if(NOT FT_LABELS)
      set(FT_LABELS display)
    endif()
  endif()
  if(FT_OWN_DISPLAY)
    set(env ${FT_ENV})
  elseif(FT_DISPLAY)
    # Xvfb has no GPU: Mesa renders in software there without being told.
    set(env "QT_QPA_PLATFORM=xcb" ${FT_ENV})
  else()
    set(env "QT_QPA_PLATFORM=offscreen" ${FT_ENV})
  endif()

  if(FT_ONE_TEST)
    add_test(NAME ${FT_ONE_TEST} COMMAND ${FT_NAME})
    if(FT_PROPERTIES)
      set_tests_properties(${FT_ONE_TEST} PROPERTIES ${FT_PROPERTIES})
    endif()
    if(FT_TIMEOUT)
      set_tests_properties(${FT_ONE_TEST} PROPERTIES TIMEOUT ${FT_TIMEOUT})
    endif()
    if(FT_LABELS)
      set_tests_properties(${FT_ONE_TEST} PROPERTIES LABELS "${FT_LABELS}")
    endif()
    if(env)
      set_tests_properties(${FT_ONE_TEST} PROPERTIES ENVIRONMENT "${env}")
    endif()
  else()
    # Test discovery flattens the values into one list: an empty value would shift the pairs
    # (LABELS "" made the word ENVIRONMENT a label), a second one would become a property name.
    # Hence no empty LABELS, and one value each.
    list(LENGTH env env_count)
    list(LENGTH FT_LABELS label_count)
    if(env_count GREATER 1 OR label_count GREATER 1)
      message(FATAL_ERROR "fendrel_test(${FT_NAME}): discovered tests take one label and one variable")
    endif()
    set(properties ${FT_PROPERTIES})
    if(FT_LABELS)
      list(APPEND properties LABELS "${FT_LABELS}")
    endif()
    if(env)
      list(APPEND properties ENVIRONMENT "${env}")
    endif()
    gtest_discover_tests(${FT_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    # gtest_discover_tests would take TIMEOUT among the properties for its own discovery limit:
    # the limit is set on the discovered tests by a file CTest reads after the discovered list.
    if(FT_TIMEOUT)
      set(limit_file ${CMAKE_CURRENT_BINARY_DIR}/${FT_NAME}_timeout.cmake)
      file(WRITE ${limit_file} "if(${FT_NAME}_TESTS)\n"
        "  set_tests_properties(\${${FT_NAME}_TESTS} PROPERTIES TIMEOUT ${FT_TIMEOUT})\nendif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${limit_file})
    endif()
  endif()
endfunction()

# Options of every qt_add_resources(): the oldest resource format, which stores no file times, so
# the program's bytes do not depend on when its checkout was made (the newer formats store each
# file's time unless SOURCE_DATE_EPOCH is set while the resource compiler runs). Nothing reads a
# resource's time.
set(FENDREL_RCC_OPTIONS --format-version 1)
