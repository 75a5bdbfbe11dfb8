# Installs the libraries, their headers and a CMake package for find_package(Ombrix).
include(CMakePackageConfigHelpers)

install(TARGETS ${OMBRIX_INSTALL_TARGETS} EXPORT OmbrixTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(dir vcl/engine vcl/core vcl/graphics vcl/window vcl/controls vcl/db vcl/dbctrls vcl/design
            vcl/backend
            runtime design)
  file(GLOB headers ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ombrix/${dir})
endforeach()

# The optional component "testing" (find_package(Ombrix COMPONENTS testing)): the test
# support library for a user's own tests, in an export set of its own.
install(TARGETS ombrix_testing EXPORT OmbrixTestingTargets COMPONENT testing
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
file(GLOB _testing_headers ${PROJECT_SOURCE_DIR}/vcl/testing/*.h)
install(FILES ${_testing_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ombrix/vcl/testing
        COMPONENT testing)
install(EXPORT OmbrixTestingTargets NAMESPACE ombrix:: COMPONENT testing
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ombrix/resources OPTIONAL PATTERN "*.py" EXCLUDE)

install(EXPORT OmbrixTargets NAMESPACE ombrix::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OmbrixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OmbrixConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OmbrixConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OmbrixConfig.cmake
              ${PROJECT_BINARY_DIR}/OmbrixConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix)

# pkg-config: ombrix.pc, found from wherever the tree is unpacked (its prefix is relative to
# the file). A static build names the libraries the layer links as requirements, so that
# `pkg-config --libs ombrix` links a program without --static.
file(RELATIVE_PATH OMBRIX_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" OMBRIX_PC_PREFIX "${OMBRIX_PC_PREFIX}")
set(OMBRIX_PC_REQUIRES "freetype2 fontconfig libpng icu-uc icu-i18n sqlite3 libpq")
if(SDL2_FOUND)
  string(APPEND OMBRIX_PC_REQUIRES " sdl2")
  if(X11_FOUND)
    string(APPEND OMBRIX_PC_REQUIRES " x11")
  endif()
endif()
if(LIBSYSTEMD_FOUND)
  string(APPEND OMBRIX_PC_REQUIRES " libsystemd")
endif()
if(BUILD_SHARED_LIBS)
  set(OMBRIX_PC_REQUIRES_KIND ".private")
else()
  set(OMBRIX_PC_REQUIRES_KIND "")
endif()
set(OMBRIX_PC_DL "")
if(CMAKE_DL_LIBS)
  set(OMBRIX_PC_DL "-l${CMAKE_DL_LIBS}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/ombrix.pc.in ${PROJECT_BINARY_DIR}/ombrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ombrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
