# Runs the designer on files that are not package modules: text, an empty file, cut copies
# of the real module, a directory, a missing file. Each must be refused with a message that
# names the file and exit code 1, never a crash.
#   cmake -DDESIGNER=... -DPACKAGE=... -DWORK=<scratch dir> -P BadPackages.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/adirectory.so)
file(WRITE ${WORK}/text.so "object Form1: TForm\nend\n")
file(WRITE ${WORK}/empty.so "")
file(SIZE ${PACKAGE} size)
set(cases text.so empty.so adirectory.so missing.so)
foreach(part 4 64 4096 65536)
  math(EXPR length "${size} * ${part} / 131072")
  execute_process(COMMAND head -c ${length} ${PACKAGE} OUTPUT_FILE ${WORK}/cut${part}.so)
  list(APPEND cases cut${part}.so)
endforeach()

set(failures 0)
foreach(name ${cases})
  execute_process(COMMAND ${DESIGNER} --package ${WORK}/${name} --list
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "1" OR NOT err MATCHES "${name}" OR err MATCHES "Sanitizer|runtime error")
    message(SEND_ERROR "${name}: exit ${rc}\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(out MATCHES "page ")
    message(SEND_ERROR "${name}: something was registered\n${out}")
    math(EXPR failures "${failures} + 1")
  else()
    string(STRIP "${err}" err)
    message(STATUS "${name}: ${err}")
  endif()
endforeach()
list(LENGTH cases count)
math(EXPR passed "${count} - ${failures}")
message(STATUS "${passed} passed, ${failures} failed")
