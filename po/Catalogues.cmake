# The layer's message catalogues, run as a script (cmake -P):
#   -DMODE=update  -DSOURCE_DIR=... -DXGETTEXT=... -DMSGMERGE=...
#       extracts every marked text into po/ombrix.pot and merges it into each po/<lang>.po
#   -DMODE=check   -DSOURCE_DIR=... -DWORK_DIR=... -DXGETTEXT=... -DMSGCMP=... -DMSGFMT=...
#       fails when a marked text is missing from po/ombrix.pot, or a catalogue misses a
#       translation, has a fuzzy or untranslated entry, or does not pass msgfmt --check
#
# The texts are marked with Tr("..."), TrC("context", "..."), TrN("one", "many", n) and
# N_("...") (a table translated where it is used), in the layer, the components, the
# design-time units and the programs; the tests are not searched.

function(ombrix_extract out)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/vcl/*.cpp ${SOURCE_DIR}/vcl/*.h ${SOURCE_DIR}/runtime/*.cpp
       ${SOURCE_DIR}/runtime/*.h ${SOURCE_DIR}/design/*.cpp ${SOURCE_DIR}/design/*.h
       ${SOURCE_DIR}/apps/*.cpp ${SOURCE_DIR}/apps/*.h)
  list(SORT sources)
  execute_process(
    COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=TrC:1c,2
            --keyword=TrN:1,2 --keyword=N_ --add-comments=TRANSLATORS: --add-location=file
            --package-name=Ombrix --msgid-bugs-address=ombrix@localhost
            -o ${out} ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "xgettext failed")
  endif()
endfunction()

file(STRINGS ${SOURCE_DIR}/po/LINGUAS languages REGEX "^[a-z]")

if(MODE STREQUAL "update")
  ombrix_extract(${SOURCE_DIR}/po/ombrix.pot)
  foreach(lang ${languages})
    execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --add-location=file
                            ${SOURCE_DIR}/po/${lang}.po ${SOURCE_DIR}/po/ombrix.pot
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "msgmerge failed for ${lang}.po")
    endif()
  endforeach()
elseif(MODE STREQUAL "check")
  file(MAKE_DIRECTORY ${WORK_DIR})
  set(fresh ${WORK_DIR}/ombrix.pot)
  ombrix_extract(${fresh})
  set(failed "")
  # Every text marked in the code is in the template (its translations may be empty there).
  execute_process(COMMAND ${MSGCMP} --use-untranslated ${SOURCE_DIR}/po/ombrix.pot ${fresh}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(APPEND failed "po/ombrix.pot lacks texts marked in the code "
                         "(cmake --build . --target update-po):\n${err}\n")
  endif()
  foreach(lang ${languages})
    set(po ${SOURCE_DIR}/po/${lang}.po)
    execute_process(COMMAND ${MSGCMP} ${po} ${fresh} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      string(APPEND failed "po/${lang}.po does not translate every marked text:\n${err}\n")
    endif()
    execute_process(COMMAND ${MSGFMT} --check --statistics -o ${WORK_DIR}/${lang}.mo ${po}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      string(APPEND failed "po/${lang}.po fails msgfmt --check:\n${err}\n")
    elseif(err MATCHES "fuzzy|untranslated")
      string(APPEND failed "po/${lang}.po has fuzzy or untranslated entries: ${err}\n")
    endif()
  endforeach()
  if(failed)
    message(FATAL_ERROR "${failed}")
  endif()
else()
  message(FATAL_ERROR "MODE must be update or check")
endif()
