# Builds the Debian package, unpacks it into a scratch root and builds the README's example
# against what it holds, by the README's two routes for an installed tree, exactly as the
# README prints them. Arguments: BUILD_DIR SCRATCH EXAMPLE BUILDS (the folder of the README's
# build files) CPACK DPKG_DEB PKG_CONFIG VERSION.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\n exit ${rc}\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/deb ${SCRATCH}/root)

# The package.
run(${CPACK} -G DEB -B ${SCRATCH}/deb --config ${BUILD_DIR}/CPackConfig.cmake)
file(GLOB debs ${SCRATCH}/deb/ombrix_${VERSION}_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ombrix_${VERSION}_*.deb in ${SCRATCH}/deb, found: ${debs}")
endif()
run(${DPKG_DEB} --info ${debs})
# The description as the control file holds it: a summary line, then the long text with each
# line indented by one space (cpack does that), no line longer than 80 characters, no
# semicolon (a CMake list joined).
execute_process(COMMAND ${DPKG_DEB} --field ${debs} Description OUTPUT_VARIABLE description
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT description MATCHES "^Multi-column [^\n]+\n Ombrix is a C\\+\\+ library")
  message(FATAL_ERROR "the package's description is not as written:\n${description}")
endif()
if(description MATCHES ";")
  message(FATAL_ERROR "the description holds a list separator:\n${description}")
endif()
string(REPLACE "\n" ";" description_lines "${description}")
foreach(line IN LISTS description_lines)
  string(LENGTH "${line}" length)
  if(length GREATER 80)
    message(FATAL_ERROR "a description line of more than 80 characters: '${line}'")
  endif()
endforeach()
run(${DPKG_DEB} -x ${debs} ${SCRATCH}/root)
set(usr ${SCRATCH}/root/usr)

# What it holds.
foreach(pattern
    "lib*/libombrix-vcl.*" "lib*/libombrix-runtime.*" "lib*/libombrix-design.*"
    "lib*/ombrix/libombrixpkg.so"
    "lib*/cmake/Ombrix/OmbrixConfig.cmake" "lib*/cmake/Ombrix/OmbrixTargets.cmake"
    "lib*/pkgconfig/ombrix.pc"
    "include/ombrix/runtime/NQolCBox.h" "include/ombrix/vcl/window/Forms.h"
    "bin/ombrix-designer" "bin/ombrix-form" "bin/ombrix-demo"
    "share/ombrix/demo/OrderForm.dfm" "share/ombrix/demo/cities.csv"
    "share/ombrix/resources/navigator-glyphs.png")
  file(GLOB_RECURSE found ${usr}/${pattern})
  if(NOT found)
    file(GLOB found ${usr}/${pattern})
  endif()
  if(NOT found)
    message(FATAL_ERROR "the package holds no usr/${pattern}")
  endif()
endforeach()

# The catalogue of every shipped language.
string(REPLACE "," ";" languages "${LANGUAGES}")
foreach(lang ${languages})
  if(NOT EXISTS ${usr}/share/locale/${lang}/LC_MESSAGES/ombrix.mo)
    message(FATAL_ERROR "the package holds no usr/share/locale/${lang}/LC_MESSAGES/ombrix.mo")
  endif()
endforeach()

# The tools run from the unpacked tree: ombrix-form checks the sample's own form file, the
# sample renders its form from the data installed beside it.
run(${usr}/bin/ombrix-form check ${usr}/share/ombrix/demo/OrderForm.dfm)
# The installed designer loads the package installed beside it, with no --package.
execute_process(COMMAND ${usr}/bin/ombrix-designer --list RESULT_VARIABLE rc
                OUTPUT_VARIABLE listed ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT listed MATCHES "Package OmbrixPkg loaded from ${usr}/lib[^\n]*/ombrix/libombrixpkg.so\n.*page Ombrix: ")
  message(FATAL_ERROR "the installed designer has no Ombrix page without --package:\n${listed}\n${err}")
endif()
run(${usr}/bin/ombrix-demo --database ${SCRATCH}/demo.sqlite --screenshot ${SCRATCH}/demo.png)
if(NOT EXISTS ${SCRATCH}/demo.png)
  message(FATAL_ERROR "the installed sample wrote no picture")
endif()

# The README's example through find_package(Ombrix): its CMakeLists.txt as printed.
file(MAKE_DIRECTORY ${SCRATCH}/cmake-example)
file(COPY ${EXAMPLE} DESTINATION ${SCRATCH}/cmake-example)
configure_file(${BUILDS}/installed.cmake ${SCRATCH}/cmake-example/CMakeLists.txt COPYONLY)
run(${CMAKE_COMMAND} -S ${SCRATCH}/cmake-example -B ${SCRATCH}/cmake-example/build
    -DCMAKE_PREFIX_PATH=${usr} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${SCRATCH}/cmake-example/build)
# Headless, the program shows nothing and ends at once.
run(${SCRATCH}/cmake-example/build/myapp)

# The same through pkg-config: the README's command line as printed, run by the shell in
# the program's folder.
file(GLOB_RECURSE pcs ${usr}/ombrix.pc)
list(GET pcs 0 pc)
get_filename_component(pcdir ${pc} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pcdir})
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ombrix RESULT_VARIABLE rc
                OUTPUT_VARIABLE flags ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs ombrix failed: ${err}")
endif()
if(NOT flags MATCHES "-I${SCRATCH}/root/usr/[^ ]*include/ombrix")
  message(FATAL_ERROR "pkg-config does not point into the unpacked tree: ${flags}")
endif()
if(NOT flags MATCHES "(^| )-std=c\\+\\+20( |$)")
  message(FATAL_ERROR "pkg-config gives no -std=c++20: ${flags}")
endif()
file(MAKE_DIRECTORY ${SCRATCH}/pkgconfig-example)
file(COPY ${EXAMPLE} DESTINATION ${SCRATCH}/pkgconfig-example)
execute_process(COMMAND sh ${BUILDS}/pkgconfig.sh WORKING_DIRECTORY ${SCRATCH}/pkgconfig-example
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(READ ${BUILDS}/pkgconfig.sh line)
  message(FATAL_ERROR "${line} exit ${rc}\n${out}\n${err}")
endif()
run(${SCRATCH}/pkgconfig-example/myapp)
file(REMOVE_RECURSE ${SCRATCH})
