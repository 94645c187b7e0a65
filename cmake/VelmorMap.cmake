# The Qt, QCoro and standard headers nearly every file parses, compiled once
# and reused by every library, test and benchmark (GCC falls back on the
# headers themselves where the flags differ).
file(WRITE ${CMAKE_BINARY_DIR}/velmor_pch.cpp "// Only here to compile the shared precompiled header.\n")
add_library(velmor_pch OBJECT ${CMAKE_BINARY_DIR}/velmor_pch.cpp)
target_link_libraries(velmor_pch PRIVATE Qt6::Core QCoro6::Core)
# As the libraries above it have it, through PulseAudio.
target_compile_definitions(velmor_pch PRIVATE _REENTRANT)
target_precompile_headers(velmor_pch PRIVATE
    <QObject> <QString> <QStringList> <QList> <QHash> <QVariant> <QDateTime> <QPointer>
    <QJsonObject> <QJsonValue> <QJsonArray> <QCoro/QCoroTask>
    <memory> <optional> <functional> <variant> <chrono>)
function(velmor_pch doel)
    target_precompile_headers(${doel} REUSE_FROM velmor_pch)
endfunction()

# One static library per source folder: velmor_<map>. A folder with QML types
# or views is also the QML module VelmorCall.<Naam>, whose plugin target
# (velmor_<map>plugin) registers its types in whatever links it.
#
#   velmor_map(<map> [QML_URI <uri>]
#              BRONNEN <files…>     C++ sources and headers of the folder
#              [QML <files…>]       QML files of the folder
#              [GEBRUIKT <maps…>]   our folders it may use (shared/DESIGN.md)
#              [EXTERN <targets…>]) outside libraries
function(velmor_map map)
    cmake_parse_arguments(PARSE_ARGV 1 V "" "QML_URI" "BRONNEN;QML;GEBRUIKT;EXTERN")
    set(doel velmor_${map})
    qt_add_library(${doel} STATIC ${V_BRONNEN})
    velmor_pch(${doel})
    target_include_directories(${doel} PUBLIC ${VELMOR_SRC})
    # The generated QML type registration includes the headers by bare name.
    target_include_directories(${doel} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    # A folder's QML types reach the QML of the folders above it.
    velmor_link_met(${doel} PUBLIC ${V_GEBRUIKT})
    target_link_libraries(${doel} PUBLIC ${V_EXTERN})
    if(V_QML_URI)
        set(afhankelijk "")
        foreach(ander IN LISTS V_GEBRUIKT)
            if(TARGET velmor_${ander}plugin)
                get_target_property(uri velmor_${ander} QT_QML_MODULE_URI)
                list(APPEND afhankelijk ${uri})
            endif()
        endforeach()
        string(REPLACE "." "/" pad ${V_QML_URI})
        qt_add_qml_module(${doel}
            URI ${V_QML_URI}
            VERSION 1.0
            RESOURCE_PREFIX /qt/qml
            OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${pad}
            QML_FILES ${V_QML}
            DEPENDENCIES QtQuick ${afhankelijk})
    endif()
endfunction()

# Links the libraries of the given folders, each with its QML plugin when it
# is a QML module, so that its QML types (and those of the folders it uses)
# are registered.
function(velmor_link_met doel zichtbaarheid)
    foreach(map IN LISTS ARGN)
        target_link_libraries(${doel} ${zichtbaarheid} velmor_${map})
        if(TARGET velmor_${map}plugin)
            target_link_libraries(${doel} ${zichtbaarheid} velmor_${map}plugin)
        endif()
    endforeach()
endfunction()

# The folders an executable (the app, a test, a benchmark) uses.
function(velmor_link doel)
    velmor_link_met(${doel} PRIVATE ${ARGN})
endfunction()
