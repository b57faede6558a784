# The Debian package of Tamarel: what `make package` builds with CPack's DEB
# generator into <build>/package/. CPack rather than a hand-made dpkg-deb
# tree: it lays out the control file and md5sums itself and computes the
# dependencies with dpkg-shlibdeps from the libraries the executable links
# (CPACK_DEBIAN_PACKAGE_SHLIBDEPS), so none is typed by hand.
#
# Installed files (prefix /usr):
#   bin/tamarel                  the program
#   bin/tamarel-launcher         the menu entry's command: starts it in
#                                $XDG_DATA_HOME/tamarel, where the books live
#   share/applications/com.tamarel.Tamarel.desktop
#   share/metainfo/com.tamarel.Tamarel.metainfo.xml
#   share/icons/hicolor/<n>x<n>/apps/com.tamarel.Tamarel.png, the sizes the
#                                build draws (app/CMakeLists.txt)
#   share/man/man1/tamarel.1.gz, tamarel-launcher.1.gz
#   share/doc/tamarel/copyright, changelog.gz
set(packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(app_id com.tamarel.Tamarel)
file(MAKE_DIRECTORY ${packaging_out})

configure_file(${packaging_dir}/${app_id}.metainfo.xml.in ${packaging_out}/${app_id}.metainfo.xml @ONLY)

# Debian wants these compressed with gzip -9 and no timestamp (-n).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(gzipped)
foreach(name changelog tamarel.1 tamarel-launcher.1)
  add_custom_command(
    OUTPUT ${packaging_out}/${name}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${packaging_dir}/${name} > ${packaging_out}/${name}.gz
    DEPENDS ${packaging_dir}/${name}
    COMMENT "Compressing packaging/${name}")
  list(APPEND gzipped ${packaging_out}/${name}.gz)
endforeach()
add_custom_target(tamarel_package_files ALL DEPENDS ${gzipped})

install(TARGETS tamarel RUNTIME DESTINATION bin)
install(PROGRAMS ${packaging_dir}/tamarel-launcher DESTINATION bin)
install(FILES ${packaging_dir}/${app_id}.desktop DESTINATION share/applications)
install(FILES ${packaging_out}/${app_id}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 24 32 48 64 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()
install(FILES ${packaging_out}/tamarel.1.gz ${packaging_out}/tamarel-launcher.1.gz
        DESTINATION share/man/man1)
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.gz DESTINATION share/doc/tamarel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamarel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Standard modes whatever the umask of the machine that builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Équipe Tamarel <paquets@tamarel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "achats, stock et comptabilité OHADA en FCFA")
set(CPACK_PACKAGE_DESCRIPTION "\
Tamarel tient les achats, le stock et la comptabilité d'une petite
entreprise selon le plan comptable OHADA, avec des montants en FCFA.
Les livres sont un fichier SQLite du dossier de données de l'utilisateur ;
le programme se met à jour lui-même par des paquets signés.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tamarel.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, so not computed: the privilege prompt of the self-update.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
