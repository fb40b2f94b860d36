# The macOS app bundle: Brindlewick.app with its Info.plist, its icon and the helper download
# program, so that the system knows the app by its identifier (notifications, login item) and
# keeps it out of the Dock. Included from the top CMakeLists.txt on Apple, after the targets.

# The app is its own login item, which the system knows by the bundle identifier.
set(bundle_identifier ${BRINDLEWICK_LOGIN_ITEM_ID})
set(bundle_sources ${PROJECT_SOURCE_DIR}/packaging/macos)

# The icon: the application's SVG drawn at the sizes an icon set holds, renamed into the set's
# layout, then packed by the system's iconutil.
find_program(ICONUTIL iconutil REQUIRED)
set(icon_sizes 16,32,64,128,256,512,1024)
set(icon_render_dir ${CMAKE_BINARY_DIR}/bundle-icon)
set(icon_set ${icon_render_dir}/Brindlewick.iconset)
set(icon_file ${CMAKE_BINARY_DIR}/Brindlewick.icns)
add_custom_command(OUTPUT ${icon_file}
    COMMAND brindlewick_render_icons ${icon_render_dir} ${icon_sizes}
            ${PROJECT_SOURCE_DIR}/resources/images/Brindlewick.svg
    COMMAND ${CMAKE_COMMAND} -DRENDERED=${icon_render_dir}/Brindlewick -DICONSET=${icon_set}
            -P ${PROJECT_SOURCE_DIR}/cmake/AppleIconSet.cmake
    COMMAND ${ICONUTIL} --convert icns --output ${icon_file} ${icon_set}
    DEPENDS brindlewick_render_icons ${PROJECT_SOURCE_DIR}/resources/images/Brindlewick.svg
            ${PROJECT_SOURCE_DIR}/cmake/AppleIconSet.cmake
    COMMENT "Packing the app icon from its SVG source"
    VERBATIM)
set_source_files_properties(${icon_file} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
target_sources(brindlewick PRIVATE ${icon_file})

# CMake fills the template's ${MACOSX_BUNDLE_...} fields from these properties.
set_target_properties(brindlewick PROPERTIES
    OUTPUT_NAME Brindlewick
    MACOSX_BUNDLE TRUE
    MACOSX_BUNDLE_INFO_PLIST ${bundle_sources}/Info.plist.in
    MACOSX_BUNDLE_BUNDLE_NAME Brindlewick
    MACOSX_BUNDLE_GUI_IDENTIFIER ${bundle_identifier}
    MACOSX_BUNDLE_ICON_FILE Brindlewick.icns
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
    MACOSX_BUNDLE_COPYRIGHT "Copyright the Brindlewick authors"
    XCODE_ATTRIBUTE_PRODUCT_BUNDLE_IDENTIFIER ${bundle_identifier})
# The template is configured in this directory's scope: it also names the oldest system the
# app runs on, the build's deployment target.
set(BRINDLEWICK_MINIMUM_MACOS ${CMAKE_OSX_DEPLOYMENT_TARGET})

# The helper download program travels inside the bundle, beside the app's executable, where
# the app looks for it; the app is linked again whenever the program changes (Make, Ninja).
add_custom_command(TARGET brindlewick POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:brindlewick-fetch>
            $<TARGET_FILE_DIR:brindlewick>/
    COMMENT "Putting the helper download program into the bundle"
    VERBATIM)
set_property(TARGET brindlewick APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:brindlewick-fetch>)
