# Script mode: lays the rendered PNGs (RENDERED/<pixels>.png) out as an icon set folder
# (ICONSET), whose names say each image's size in points and its scale, for iconutil.
#   cmake -DRENDERED=dir -DICONSET=dir/Name.iconset -P AppleIconSet.cmake
if(NOT RENDERED OR NOT ICONSET)
    message(FATAL_ERROR "AppleIconSet.cmake needs RENDERED and ICONSET")
endif()
file(REMOVE_RECURSE ${ICONSET})
file(MAKE_DIRECTORY ${ICONSET})
foreach(points 16 32 128 256 512)
    math(EXPR doubled "${points} * 2")
    foreach(pair "${points};icon_${points}x${points}.png" "${doubled};icon_${points}x${points}@2x.png")
        list(GET pair 0 pixels)
        list(GET pair 1 name)
        if(NOT EXISTS ${RENDERED}/${pixels}.png)
            message(FATAL_ERROR "No ${pixels}-pixel rendering in ${RENDERED}")
        endif()
        file(COPY_FILE ${RENDERED}/${pixels}.png ${ICONSET}/${name})
    endforeach()
endforeach()
