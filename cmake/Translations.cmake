# The program's texts in other languages: the sources in translations/ compiled with lrelease at
# build time into build/translations (where a program run from the build tree finds them) and
# installed under the data folder (where the installed program finds them).
# `cmake --build build --target update_translations` runs lupdate over every product source
# and interface file, adding new texts to the sources as unfinished.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
set(brindlewick_ts_files ${CMAKE_SOURCE_DIR}/translations/brindlewick_de.ts
    ${CMAKE_SOURCE_DIR}/translations/brindlewick_fr.ts)
set_source_files_properties(${brindlewick_ts_files} PROPERTIES
    OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)

set(brindlewick_translated_sources ${platform_sources} ${platform_linux_sources}
    ${timemachine_sources} ${scheduler_sources} ${statistics_sources} ${health_sources}
    ${statusmenu_sources} ${settings_sources} ${backups_sources} ${app_sources} app/main.cpp)
list(TRANSFORM brindlewick_translated_sources PREPEND ${CMAKE_SOURCE_DIR}/)
# Both systems' texts, whichever this build is for.
file(GLOB brindlewick_system_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/linux/*.cpp ${CMAKE_SOURCE_DIR}/platform/macos/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/macos/*.mm ${CMAKE_SOURCE_DIR}/timemachine/linux/*.cpp
    ${CMAKE_SOURCE_DIR}/timemachine/macos/*.cpp)
list(APPEND brindlewick_translated_sources ${brindlewick_system_sources})
list(REMOVE_DUPLICATES brindlewick_translated_sources)
file(GLOB brindlewick_forms CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.ui)
qt_add_lupdate(brindlewick TS_FILES ${brindlewick_ts_files}
    SOURCES ${brindlewick_translated_sources} ${brindlewick_forms}
    OPTIONS -locations none -no-obsolete)
qt_add_lrelease(brindlewick TS_FILES ${brindlewick_ts_files}
    QM_FILES_OUTPUT_VARIABLE brindlewick_qm_files OPTIONS -silent)
if(APPLE)
    # A bundle run from the build tree finds them in its own resources too.
    add_custom_command(TARGET brindlewick POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory
                $<TARGET_BUNDLE_CONTENT_DIR:brindlewick>/Resources/translations
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${brindlewick_qm_files}
                $<TARGET_BUNDLE_CONTENT_DIR:brindlewick>/Resources/translations)
    install(FILES ${brindlewick_qm_files} DESTINATION Brindlewick.app/Contents/Resources/translations)
else()
    install(FILES ${brindlewick_qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/brindlewick/translations)
endif()

# A pseudo-translation for the tests: every text of the German source, marked, as the English
# locale's translation. A text shown without the marks never went through the translation.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(pseudo_folder ${CMAKE_BINARY_DIR}/translations-pseudo)
set(pseudo_ts ${pseudo_folder}/brindlewick_en.ts)
set(pseudo_qm ${pseudo_folder}/brindlewick_en.qm)
add_custom_command(OUTPUT ${pseudo_qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pseudo_folder}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/pseudo-translation.py
            ${CMAKE_SOURCE_DIR}/translations/brindlewick_de.ts ${pseudo_ts}
    COMMAND Qt6::lrelease -silent ${pseudo_ts} -qm ${pseudo_qm}
    DEPENDS ${CMAKE_SOURCE_DIR}/translations/brindlewick_de.ts
            ${CMAKE_SOURCE_DIR}/scripts/pseudo-translation.py
    COMMENT "Making the marked pseudo-translation")
add_custom_target(brindlewick_pseudo_translation DEPENDS ${pseudo_qm})
