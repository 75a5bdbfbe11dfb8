# Blocks of the README written to files exactly as they stand, so that tests build and run
# what a reader copies.

# The first fenced block of language `lang` that follows the text `marker` in `readme`,
# written to `out` (rewritten only when it changed).
function(ombrix_readme_block readme marker lang out)
  file(READ ${readme} text)
  string(FIND "${text}" "${marker}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${readme} has no \"${marker}\"")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  set(fence "```${lang}\n")
  string(FIND "${text}" "${fence}" start)
  if(start LESS 0)
    message(FATAL_ERROR "${readme} has no ${lang} block after \"${marker}\"")
  endif()
  string(LENGTH "${fence}" fenceLength)
  math(EXPR start "${start} + ${fenceLength}")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "```" end)
  string(SUBSTRING "${text}" 0 ${end} code)
  file(WRITE ${out}.new "${code}")
  configure_file(${out}.new ${out} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
endfunction()

# The README's minimal program: the C++ block that follows "A minimal program:".
function(ombrix_readme_example readme out)
  ombrix_readme_block(${readme} "A minimal program:" cpp ${out})
endfunction()

# The three ways the README builds that program, each written to `dir`:
# subproject.cmake (its CMakeLists.txt as a subproject), installed.cmake (its CMakeLists.txt
# against an installed tree) and pkgconfig.sh (its command line with pkg-config).
function(ombrix_readme_builds readme dir)
  ombrix_readme_block(${readme} "As a subproject" cmake ${dir}/subproject.cmake)
  ombrix_readme_block(${readme} "Or installed" cmake ${dir}/installed.cmake)
  ombrix_readme_block(${readme} "Without CMake" sh ${dir}/pkgconfig.sh)
endfunction()
