# Installation and the Debian package: where the programs and their desktop files go.
#   cmake --install build [--prefix /usr/local]   (DESTDIR honoured)
#   cd build && cpack -G DEB                       (quillmere_<version>_<arch>.deb)
# Included once from the top-level CMakeLists.txt, after the programs are defined.
include(GNUInstallDirs)

# The identity is compiled into both programs from common/versioninfo.h.in; the desktop files are
# made from the same lines, so the id and the names live in one place.
function(quillmere_identity_value define out)
    file(STRINGS ${CMAKE_SOURCE_DIR}/common/versioninfo.h.in line REGEX "^#define ${define} \"[^\"]*\"$")
    string(REGEX REPLACE "^#define ${define} \"([^\"]*)\"$" "\\1" value "${line}")
    if(value STREQUAL "")
        message(FATAL_ERROR "common/versioninfo.h.in defines no ${define}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
quillmere_identity_value(QUILLMERE_APP_ID QUILLMERE_APP_ID)
quillmere_identity_value(QUILLMERE_PRODUCT_NAME QUILLMERE_APP_NAME)
quillmere_identity_value(QUILLMERE_COMPANY_NAME QUILLMERE_COMPANY)
set(QUILLMERE_APP_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(QUILLMERE_RELEASE_DATE 2026-12-15) # date of the release named by project(VERSION)

# The programs find the worker and Languages/ beside their own resolved file, so they stay together
# in a private folder; `merge` is a name other packages use and never goes into bin/. A fixed "lib"
# rather than CMAKE_INSTALL_LIBDIR, which is lib/<multiarch> for the /usr prefix on Debian.
set(QUILLMERE_INSTALL_PROGRAMDIR "lib/quillmere" CACHE STRING
    "Folder of quillmere, merge, Languages/ and license.txt, relative to the install prefix")
set(QUILLMERE_RAW_SOURCE_URL "https://code.quillmere.example/quillmere/raw/branch/main" CACHE STRING
    "Address under which the project's files (docs/screenshot-*.png) can be fetched, for the metainfo")
set(QUILLMERE_PACKAGE_MAINTAINER "Quillmere maintainers <maintainers@quillmere.example>" CACHE STRING
    "Maintainer field of the Debian package")
set(QUILLMERE_HOMEPAGE "https://${QUILLMERE_WEB_HOST}/")
set(QUILLMERE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS quillmere merge quillmere-cli RUNTIME DESTINATION ${QUILLMERE_INSTALL_PROGRAMDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/Languages/ DESTINATION ${QUILLMERE_INSTALL_PROGRAMDIR}/Languages)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${QUILLMERE_INSTALL_PROGRAMDIR} RENAME license.txt)
# An installed copy keeps its settings per user, even when root runs it and could write beside
# the programs (common/datafolder.h reads this marker; an unpacked copy without it keeps the rule
# of using its own folder when writable).
file(WRITE ${QUILLMERE_PACKAGING_OUT}/installed.marker
     "Installed for the whole system: settings live in each user's configuration folder.\n")
install(FILES ${QUILLMERE_PACKAGING_OUT}/installed.marker DESTINATION ${QUILLMERE_INSTALL_PROGRAMDIR})
# Where Debian (and its users) look for a package's licence.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmere RENAME copyright)

# <prefix>/bin/quillmere and quillmere-cli: relative links, so the tree works wherever DESTDIR or
# --prefix put it, and each program still finds Languages/ beside its resolved file.
foreach(program quillmere quillmere-cli)
    file(RELATIVE_PATH link_target /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${QUILLMERE_INSTALL_PROGRAMDIR}/${program})
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
        message(STATUS \"Installing: \${link} -> ${link_target}\")
        get_filename_component(link_dir \"\${link}\" DIRECTORY)
        file(MAKE_DIRECTORY \"\${link_dir}\")
        file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
    ")
endforeach()

# Desktop entry, AppStream metainfo and man pages carry the id, name, version and paths from above.
configure_file(${CMAKE_CURRENT_LIST_DIR}/desktop-entry.desktop.in ${QUILLMERE_PACKAGING_OUT}/${QUILLMERE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in ${QUILLMERE_PACKAGING_OUT}/${QUILLMERE_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillmere.1.in ${QUILLMERE_PACKAGING_OUT}/quillmere.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillmere-merge.1.in ${QUILLMERE_PACKAGING_OUT}/quillmere-merge.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillmere-cli.1.in ${QUILLMERE_PACKAGING_OUT}/quillmere-cli.1 @ONLY)
# The type of operation files, so a double-click on a .tjob opens it in quillmere.
configure_file(${CMAKE_CURRENT_LIST_DIR}/mime-package.xml.in ${QUILLMERE_PACKAGING_OUT}/${QUILLMERE_APP_ID}.xml @ONLY)
install(FILES ${QUILLMERE_PACKAGING_OUT}/${QUILLMERE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLMERE_PACKAGING_OUT}/${QUILLMERE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quillmere.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUILLMERE_APP_ID}.svg)
# Debian policy: manual pages and the changelog compressed with gzip -9n (no name or time stamp
# inside, so the package builds the same twice). Both are made at configure time, as the pages are.
set(QUILLMERE_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${QUILLMERE_PACKAGING_OUT}/changelog @ONLY)
foreach(plain quillmere.1 quillmere-merge.1 quillmere-cli.1 changelog)
    execute_process(COMMAND gzip -9nkf ${QUILLMERE_PACKAGING_OUT}/${plain} RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${plain}")
    endif()
endforeach()
install(FILES ${QUILLMERE_PACKAGING_OUT}/quillmere.1.gz ${QUILLMERE_PACKAGING_OUT}/quillmere-merge.1.gz
              ${QUILLMERE_PACKAGING_OUT}/quillmere-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUILLMERE_PACKAGING_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmere)
# Tags of Debian's package checker that the program folder's layout answers, each with its reason.
configure_file(${CMAKE_CURRENT_LIST_DIR}/lintian-overrides.in ${QUILLMERE_PACKAGING_OUT}/lintian-overrides @ONLY)
install(FILES ${QUILLMERE_PACKAGING_OUT}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quillmere)
install(FILES ${QUILLMERE_PACKAGING_OUT}/${QUILLMERE_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quillmere-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quillmere-cli)

# The same drawing is the window icon of both programs, as ":/<id>.svg".
set(QUILLMERE_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/quillmere.svg)
configure_file(${CMAKE_CURRENT_LIST_DIR}/appicon.qrc.in ${QUILLMERE_PACKAGING_OUT}/appicon.qrc @ONLY)
target_sources(quillmere PRIVATE ${QUILLMERE_PACKAGING_OUT}/appicon.qrc)
target_sources(merge PRIVATE ${QUILLMERE_PACKAGING_OUT}/appicon.qrc)

# Debian package. Runtime dependencies of the linked libraries come from dpkg-shlibdeps; the one
# below is a plugin, which no linker sees: the platform plugins (without them no window opens).
# The SVG library that draws the icons is linked, so dpkg-shlibdeps names it among the Depends
# already; a Recommends of it as well is what lintian calls a repeated relation.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR ${QUILLMERE_COMPANY})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge the contents of many folders into one")
# Each line of the long description becomes one line of the control file (Debian wraps at 80).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Quillmere collects source folders in a list and merges their contents into one"
    "target folder, copying or moving them, either all files flat into the target's"
    "root or with the folder structure kept. Files that already exist in the target"
    "get a numbered copy, are kept, or are overwritten. Jobs can be saved as"
    "operation files and run unattended from the command line. A separate worker"
    "window shows the progress and a coloured log line for every source folder.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLMERE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLMERE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
