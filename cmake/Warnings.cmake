# Warnings on and fatal for every target of the project. GCC 12 reports
# std::string concatenations as overlapping copies (-Wrestrict) where none
# can happen; that one warning stays off.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)
endif()
