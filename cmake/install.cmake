# What `cmake --install` puts under the prefix: the program, its manual page
# and, under share/doc/vantrel, the user guide, the licence as a Debian
# copyright file and the changelog. The compressed files are made at build
# time with gzip -9n (best compression, no name or time stamp inside), so
# that the same sources give the same bytes.
include(GNUInstallDirs)
find_program(VN_GZIP gzip REQUIRED)

# gzip_at_build(SOURCE OUTPUT): OUTPUT is SOURCE compressed, remade when SOURCE changes.
function(gzip_at_build source output)
  get_filename_component(plain ${output} NAME_WLE)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_CURRENT_BINARY_DIR}/${plain}
    COMMAND ${VN_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/${plain}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(VN_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/vn.1.gz)
set(VN_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
gzip_at_build(${CMAKE_SOURCE_DIR}/man/vn.1 ${VN_MAN_PAGE})
gzip_at_build(${CMAKE_SOURCE_DIR}/packaging/changelog ${VN_CHANGELOG})
add_custom_target(vn_docs ALL DEPENDS ${VN_MAN_PAGE} ${VN_CHANGELOG})

# The copyright file in Debian's machine-readable form, with the licence's
# terms taken from LICENSE: every line indented by one blank, an empty line
# written as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE vn_licence)
string(FIND "${vn_licence}" "Permission is hereby granted" vn_terms_start)
if(vn_terms_start EQUAL -1)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence's terms")
endif()
string(SUBSTRING "${vn_licence}" ${vn_terms_start} -1 vn_terms)
string(STRIP "${vn_terms}" vn_terms)
string(REPLACE "\n" "\n " vn_terms " ${vn_terms}")
string(REPLACE "\n \n" "\n .\n" vn_terms "${vn_terms}")
set(VN_COPYRIGHT ${CMAKE_CURRENT_BINARY_DIR}/copyright)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${VN_COPYRIGHT} @ONLY)

install(TARGETS vn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VN_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/user-guide.md ${VN_COPYRIGHT} ${VN_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
