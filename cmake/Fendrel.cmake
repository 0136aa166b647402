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

# fendrel_test(NAME name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest executable,
# discovered by CTest. Tests run with the offscreen Qt platform unless they need a display.
# Every test starts and ends with the program's global state reset (tests/support/ProgramStateGuard.h).
function(fendrel_test)
  cmake_parse_arguments(FT "" "NAME" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${FT_NAME} ${FT_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/ProgramStateGuard.cpp)
  target_include_directories(${FT_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${FT_NAME} PRIVATE ${FT_DEPS} fendrel_platform GTest::gtest GTest::gmock GTest::gtest_main)
  fendrel_warnings(${FT_NAME})
  target_compile_definitions(${FT_NAME} PRIVATE
    FENDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FENDREL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    FENDREL_TEST_CACHE_DIR="${PROJECT_BINARY_DIR}/test-cache")
  set(env "QT_QPA_PLATFORM=offscreen" ${FT_ENV})
  gtest_discover_tests(${FT_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${FT_LABELS}" ENVIRONMENT "${env}")
endfunction()
