# The Debian package (cpack -G DEB, run by scripts/package.sh). Its
# dependencies are what the program loads at run time (ATPL_RUNTIME_PACKAGES,
# and ATPL_SERVER_RUNTIME_PACKAGES with a results server) and, found by dpkg-shlibdeps, the shared libraries the binaries link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME atpl-practice)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT
    "ATPL Theory Practice developers <atpl-practice@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "practice for the airline transport pilot licence theory examinations")
set(CPACK_PACKAGE_DESCRIPTION
    "ATPL Theory Practice draws tests at random from question banks, runs them
as timed multiple-choice exams, marks them, reviews every question with its
background information and figures, and prints the result statistics.

Sample question banks are included; the vadbank tool builds, dumps and
checks trees of your own banks and brings banks in from and out to Moodle
XML, GIFT and Aiken; atpl-results reports a school's candidates' readiness
and its questions' statistics from their histories.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN ATPL_RUNTIME_PACKAGES ", " atpl_depends)
list(JOIN ATPL_SERVER_RUNTIME_PACKAGES ", " atpl_server_depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${atpl_depends}, ${atpl_server_depends}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://atplpractice.github.io/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/dist)
include(CPack)
