# The Debian package: `cpack -G DEB` in the build folder packs what `cmake --install`
# installs (libraries, headers, the CMake package, ombrix.pc, the designer and its package
# module, ombrix-form, the sample application) into ombrix_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME ombrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Multi-column and auto-completing combo boxes and a data-set navigator for C++")
# One string (several arguments would be a list, joined with semicolons); cpack indents the
# lines of the long description as the control file wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ombrix is a C++ library of three visual components with their\n"
    "design-time package, a component class library of its own (SDL2 windows,\n"
    "FreeType text, SQLite and PostgreSQL data, text form files), a form\n"
    "designer, the form-file tool ombrix-form and a sample application.")
set(CPACK_PACKAGE_CONTACT "Ombrix developers <ombrix@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the programs use, as the system's packages provide them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Headers of the libraries a static build links, for programs built against the package.
if(NOT BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libfreetype-dev, libfontconfig-dev, libpng-dev, libicu-dev, libsqlite3-dev, libpq-dev")
  if(SDL2_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-dev")
    if(X11_FOUND)
      string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libx11-dev")
    endif()
  endif()
  if(LIBSYSTEMD_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsystemd-dev")
  endif()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
