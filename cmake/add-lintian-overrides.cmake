# Run by cpack on the staged tree of the Debian package, before it is packed: puts the
# package's lintian overrides where lintian looks for them.
set(overrides "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_JAVAPAGE_LINTIAN_OVERRIDES}" "${overrides}/${CPACK_PACKAGE_NAME}")
