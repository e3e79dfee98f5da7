# The installation as a Linux program (programs in bin, the manual document
# in share/kivo, man pages, README and copyright in share/doc/kivo) and the
# Debian package that CPack's DEB generator makes from the same rules.

# kivopop comes with its own target; it is installed and packaged once it
# is built. install(TARGETS) keeps it apart from kivo, whose file must never
# be stripped (the reader stub is its tail).
if(TARGET kivopop)
  install(TARGETS kivopop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${KIVO_MAN_DIR}/kivopop.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(KIVO_PACKAGE_MAINTAINER "KIVO developers <kivo@example.org>" CACHE STRING
    "Maintainer field of the Debian package and its changelog")

# The package's changelog names the release; its date is the build's (or
# SOURCE_DATE_EPOCH's, for a reproducible package).
string(TIMESTAMP KIVO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/docs/changelog.in ${KIVO_GENERATED}/changelog @ONLY)
add_custom_command(
  OUTPUT ${KIVO_GENERATED}/changelog.gz
  COMMAND gzip -9 -n -f -k ${KIVO_GENERATED}/changelog
  DEPENDS ${KIVO_GENERATED}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(package-changelog ALL DEPENDS ${KIVO_GENERATED}/changelog.gz)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/copyright
              ${KIVO_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual document is an ELF file (the reader) in share: see the file.
install(FILES ${CMAKE_SOURCE_DIR}/docs/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kivo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KIVO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text files as documents that show themselves in a terminal")
set(CPACK_PACKAGE_DESCRIPTION
"kivo turns a plain text file into a document executable: a small reader
program with the text appended, which shows the text 24 lines at a time on an
80 x 25 screen in any terminal, shifts it sideways, goes to a page, takes
mouse clicks and prints a marked stretch through the print spooler. A
document needs nothing but the Linux kernel to run.")
if(TARGET kivopop)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "
.
kivopop is a pop-up reader: it hosts the shell in a pseudo-terminal and, on
Alt-R, lists the files of the current directory and pages through one over
the screen of the program at hand, then puts that screen back exactly.")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# kivo, KIVO-DOC.EXE and every document run from the first byte of their
# file: stripping touches install(TARGETS) programs only, never these.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
