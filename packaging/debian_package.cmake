# cpack -G DEB in the build folder: a package of everything `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rembrix)
set(CPACK_PACKAGE_VENDOR "The Rembrix developers")
set(CPACK_PACKAGE_CONTACT "Seed 811f0e59 maintainers <maintainers@users.noreply.c-seed-811f0e59.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practise memorising with question sets of your own")
set(CPACK_PACKAGE_DESCRIPTION "\
Rembrix keeps a library of question sets made of cards, with pictures if you like. \
A set is taken by typing the answers. Every run is recorded and its statistics show \
which cards are still missed. The program is in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries come from what the program links; its QML imports and the platform plugins
# are loaded at run time, where dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(rembrix_runtime_modules
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-dialogs qml6-module-qtquick-layouts qml6-module-qtquick-window
    qml6-module-qtquick-shapes qml6-module-qtqml-workerscript qml6-module-qt-labs-folderlistmodel
    qml6-module-qtqml-models qml6-module-qtcore qt6-qpa-plugins)
list(JOIN rembrix_runtime_modules ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
