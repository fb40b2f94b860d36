# The program's texts in other languages: the sources in translations/ compiled with lrelease at
# build time into build/translations (where a program run from the build tree finds them) and
# installed under the data folder (where the installed program finds them).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
file(GLOB brindlewick_ts_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/brindlewick_*.ts)
set_source_files_properties(${brindlewick_ts_files} PROPERTIES
    OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)
qt_add_lrelease(brindlewick TS_FILES ${brindlewick_ts_files}
    QM_FILES_OUTPUT_VARIABLE brindlewick_qm_files OPTIONS -silent)
if(APPLE)
    install(FILES ${brindlewick_qm_files} DESTINATION Brindlewick.app/Contents/Resources/translations)
else()
    install(FILES ${brindlewick_qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/brindlewick/translations)
endif()
