# Builds the README's example with the library as a subproject: the library's tree in
# ombrix/ beside main.cpp, the program's CMakeLists.txt exactly as the README prints it.
# Arguments: SOURCE_DIR (the library's tree) SCRATCH EXAMPLE BUILDS (the folder of the
# README's build files) JOBS.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\n exit ${rc}\n${out}\n${err}")
  endif()
endfunction()

# The scratch tree is kept between runs (only the program's own files are written anew), so
# that a rerun builds only what changed.
file(MAKE_DIRECTORY ${SCRATCH})
configure_file(${EXAMPLE} ${SCRATCH}/main.cpp COPYONLY)
configure_file(${BUILDS}/subproject.cmake ${SCRATCH}/CMakeLists.txt COPYONLY)
if(NOT EXISTS ${SCRATCH}/ombrix)
  file(CREATE_LINK ${SOURCE_DIR} ${SCRATCH}/ombrix SYMBOLIC)
endif()
run(${CMAKE_COMMAND} -S ${SCRATCH} -B ${SCRATCH}/build)
run(${CMAKE_COMMAND} --build ${SCRATCH}/build --target myapp --parallel ${JOBS})
# Headless, the program shows nothing and ends at once.
run(${SCRATCH}/build/myapp)
