# Installing and packaging, as users install software.
#
# native:  cmake --install installs bin/zovsync, share/man/man1/zovsync.1.gz
#          and share/bash-completion/completions/zovsync (both written from
#          the host's command table by zov_man_page) and the copyright and
#          changelog in share/doc/zovsync (packaging/); cpack, run in the
#          build folder, builds the Debian package zovsync_VERSION_ARCH.deb
#          of them.
# windows: cmake --install installs ZOVDietConduit.dll, SYNC20.dll,
#          HSLOG20.dll, zovhost.exe and README.txt (cmake/README-Windows.txt
#          with CR LF line ends); cpack zips them as ZOVDiet-VERSION-win32.zip.
set(CPACK_PACKAGE_NAME ZOVDiet)
set(CPACK_PACKAGE_VENDOR "ZOVDiet")
set(CPACK_PACKAGE_CONTACT "ZOVDiet conduit <zovdiet@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ZOVDiet HotSync conduit host with a simulated handheld")
# The long description as Debian shows it: lines of at most 72 characters.
set(CPACK_PACKAGE_DESCRIPTION "zovsync drives the ZOVDiet HotSync conduit as the desktop host does,
against a folder of standard handheld database files: it writes the diary
report and the chart page of the diary, loads the food and exercise lists
onto the handheld, and keeps any handheld database and a desktop file in
step both ways.")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  install(TARGETS ZOVDietConduit SYNC20 HSLOG20 zovhost RUNTIME DESTINATION . LIBRARY DESTINATION .)
  # Windows users read it in Notepad: CR LF line ends.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/README-Windows.txt ${CMAKE_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "ZOVDiet-${PROJECT_VERSION}-win32")
else()
  set(ZOV_MAN_PAGE ${CMAKE_BINARY_DIR}/man/zovsync.1)
  add_custom_command(OUTPUT ${ZOV_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND zov_man_page ${PROJECT_VERSION} > ${ZOV_MAN_PAGE}
    COMMAND gzip -9nf ${ZOV_MAN_PAGE}
    DEPENDS zov_man_page
    COMMENT "Manual page zovsync.1 from the command table")
  set(ZOV_COMPLETION ${CMAKE_BINARY_DIR}/completion/zovsync)
  add_custom_command(OUTPUT ${ZOV_COMPLETION}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/completion
    COMMAND zov_man_page --completion > ${ZOV_COMPLETION}
    DEPENDS zov_man_page
    COMMENT "Bash completion of zovsync from the command table")
  set(ZOV_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
  add_custom_command(OUTPUT ${ZOV_CHANGELOG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${ZOV_CHANGELOG}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "The changelog for the package's documentation")
  add_custom_target(zov_man ALL DEPENDS ${ZOV_MAN_PAGE}.gz ${ZOV_COMPLETION} ${ZOV_CHANGELOG})
  include(GNUInstallDirs)
  install(TARGETS zovsync RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${ZOV_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${ZOV_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${ZOV_CHANGELOG}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zovsync)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_NAME zovsync)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1, libstdc++6 (>= 12)")
endif()
include(CPack)
