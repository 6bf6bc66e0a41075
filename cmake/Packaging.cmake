# `make package`: a Debian package of what `cmake --install` puts in place, under /usr.
# Its library dependencies are read from the binaries by dpkg-shlibdeps; only what Qt
# loads at run time, and so no binary names, is listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT "The Pelmora developers <pelmora@pelmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop loan calculator")
set(CPACK_PACKAGE_DESCRIPTION
    "Pelmora computes the payment, the loan, the number of payments or the annual rate of a\n"
    "loan, with the totals and the share of taxes and insurance, a table of the same\n"
    "calculation over two of its inputs, a summary and a one-page printed report.\n"
    "pelmora-calc does the same calculations on the command line.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a Qt platform plugin (xcb, wayland), which Qt loads at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# xdg-open opens the help page; the fonts are metric-compatible with the ones the
# windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "gnome-calculator | kcalc | galculator | qalculate-gtk | mate-calc | x11-apps")

include(CPack)
