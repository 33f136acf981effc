# The Debian package (scripts/package builds it with CPack from the release build). Files go where
# Debian puts them; the desktop, MIME and icon caches are refreshed by Debian's own triggers on those
# folders, so the package carries no maintainer scripts.
include(GNUInstallDirs)
set(TALLYROAM_PACKAGING "${PROJECT_SOURCE_DIR}/Resources/Desktop")

# Debian's documentation folder: the copyright file (with the licences of the bundled data) and the
# changelog, compressed as Debian expects, reproducibly (no name or time in the gzip header).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(TALLYROAM_CHANGELOG_GZ "${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz")
set(TALLYROAM_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/tallyroam")
set(TALLYROAM_MANPAGES "")
foreach(page tallyroam tallyroam-widget)
  set(gz "${PROJECT_BINARY_DIR}/packaging/${page}.1.gz")
  add_custom_command(OUTPUT "${gz}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/packaging"
                     COMMAND "${GZIP_PROGRAM}" -9nc "${TALLYROAM_PACKAGING}/${page}.1" > "${gz}"
                     DEPENDS "${TALLYROAM_PACKAGING}/${page}.1" VERBATIM)
  list(APPEND TALLYROAM_MANPAGES "${gz}")
endforeach()
add_custom_command(OUTPUT "${TALLYROAM_CHANGELOG_GZ}"
                   COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/packaging"
                   COMMAND "${GZIP_PROGRAM}" -9nc "${TALLYROAM_PACKAGING}/changelog" > "${TALLYROAM_CHANGELOG_GZ}"
                   DEPENDS "${TALLYROAM_PACKAGING}/changelog" VERBATIM)
add_custom_target(tallyroam-packaging-docs ALL DEPENDS "${TALLYROAM_CHANGELOG_GZ}" ${TALLYROAM_MANPAGES})
install(FILES "${TALLYROAM_PACKAGING}/copyright" DESTINATION "${TALLYROAM_DOCDIR}")
install(FILES "${TALLYROAM_CHANGELOG_GZ}" DESTINATION "${TALLYROAM_DOCDIR}")
install(FILES ${TALLYROAM_MANPAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallyroam)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "TallyRoam developers <developers@tallyroam.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pixel pet that travels on your coding work")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis is the summary above; this is the extended description under it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "TallyRoam keeps a small pixel-art pet on your desktop. The tokens your AI\n"
       "coding assistants use become the distance it travels, city by city, across\n"
       "the real world, and it writes you letters and postcards from the road in\n"
       "Simplified Chinese and English. It lives in the tray, on a floating card,\n"
       "in a notch panel or a road strip, with desktop widgets of its own.")
# The libraries the binaries link, found by dpkg-shlibdeps; then what is used at run time and never
# linked: the fallback pixel font, for the characters the bundled one lacks. (Qt's X11 platform plugin
# comes with libqt6gui6, which the binaries link.) Links open through xdg-open where it is installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-unifont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The tree's own files keep the modes Debian wants (0755 folders and programs, 0644 data).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
