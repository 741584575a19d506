# Where the program and its desktop files go, as the freedesktop conventions say, and the Debian
# package CPack makes of them (its library dependencies found by dpkg-shlibdeps).
include(GNUInstallDirs)

install(TARGETS Glyvarin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/fr.glyvarin.Glyvarin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/fr.glyvarin.Glyvarin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${GLYVARIN_ICONS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "*.png")
install(FILES ${CMAKE_SOURCE_DIR}/data/help/Glyvarin.html ${CMAKE_SOURCE_DIR}/data/help/glyvarin.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/glyvarin)
# The package's copyright file: the program's licence, then those of the data built into it.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE _glyvarin_licence)
file(READ ${CMAKE_SOURCE_DIR}/data/third-party-licences.txt _glyvarin_third_party)
file(WRITE ${CMAKE_BINARY_DIR}/copyright "${_glyvarin_licence}\n${_glyvarin_third_party}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE
                                                             ${CMAKE_SOURCE_DIR}/data/third-party-licences.txt)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glyvarin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyvarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Glyvarin")
set(CPACK_PACKAGE_CONTACT "Glyvarin <contact@glyvarin.fr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Visionneuse de polices")
set(CPACK_PACKAGE_DESCRIPTION "Chaque famille de polices installée dessinée dans sa propre forme, les fichiers de \
polices chargés pour la session, les 256 premiers caractères d'une famille avec une loupe, et un exemple de texte \
qui ouvre et enregistre du texte et du RTF.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the program links come from dpkg-shlibdeps. What Qt loads at run time does not show
# there: the X platform plugin, its French messages, and the faces the windows are drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-liberation2")
# The help page and the font viewer open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
