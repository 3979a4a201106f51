# The version check, provider update, logo download and log archiving of the main program, one
# static library per edition (the partner edition is built with VELTO_EDITION_MIREL); the programs
# and the tests link them.
set(CLIENT_UPDATES_SOURCES
    clientversioninfo.h clientversioninfo.cpp
    serveraddress.h serveraddress.cpp
    checkversionprocess.h checkversionprocess.cpp
    logodownloader.h logodownloader.cpp
    updateproviderprocess.h updateproviderprocess.cpp
    archlogs.h archlogs.cpp
)
set(CLIENT_UPDATES_LIBS common forms userflow utils gatewire Qt5::Widgets Qt5::Xml Qt5::Network)

foreach(edition standard mirel)
    if(edition STREQUAL "standard")
        set(target deskclient-updates)
    else()
        set(target deskclient-updates-mirel)
    endif()
    list(TRANSFORM CLIENT_UPDATES_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/ OUTPUT_VARIABLE sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(${target} PUBLIC ${CLIENT_UPDATES_LIBS})
    if(edition STREQUAL "mirel")
        target_compile_definitions(${target} PUBLIC VELTO_EDITION_MIREL)
    endif()
endforeach()
