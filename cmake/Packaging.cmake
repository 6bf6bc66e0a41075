# `make package`: a Debian package of what `cmake --install` puts in place, under /usr.
# Its library dependencies are read from the binaries by dpkg-shlibdeps, and nothing is
# listed by hand that they already bring: the xcb and offscreen platform plugins come
# with libqt6gui6.

# The copyright file (machine-readable) and the changelog Debian wants in every package.
install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora)
pelmora_install_gzipped(pelmora cmake/debian/changelog
                        ${CMAKE_INSTALL_DATADIR}/doc/pelmora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT "The Pelmora developers <pelmora@pelmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop loan calculator")
# One string: lines of at most 80 columns, as the control file shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Pelmora computes the payment, the loan, the number of payments or the annual\n"
  "rate of a loan, with the totals and the share of taxes and insurance, a table\n"
  "of the same calculation over two of its inputs, a summary and a printed report.\n"
  "\n"
  "Its amortization schedule shows every payment's interest, principal and balance\n"
  "to the cent, with extra payments, as a table by payment or by year, a chart, a\n"
  "CSV or PDF file or a printout. Changes of rate and compounding, day counts,\n"
  "fees and the annual percentage rate, loans kept in files and offers compared\n"
  "side by side come with it.\n"
  "\n"
  "pelmora-calc does the same calculations on the command line and for scripts.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens the help page; the fonts are metric-compatible with the ones the
# windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "gnome-calculator | kcalc | galculator | qalculate-gtk | mate-calc | x11-apps")

include(CPack)
