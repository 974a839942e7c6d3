# Parsing Qt's widget headers is most of the work of compiling a file that includes them. They are
# precompiled once, for quarn_widgets, and every other target that compiles against Qt Widgets
# reuses that header. GCC accepts it where a target's definitions differ only in macros the Qt
# headers do not read (paths, versions, QT_TESTLIB_LIB); where they do not, it warns
# (-Winvalid-pch) and reads the plain headers. Included at the end of the top-level
# CMakeLists.txt, when every target is declared.

# Whether the usage requirements of Qt Widgets reach target through what it links: directly or
# through the interface of a library of this project.
function(quarn_compiles_against_widgets target libraries_property result)
    get_target_property(libraries ${target} ${libraries_property})
    set(found FALSE)
    foreach(library IN LISTS libraries)
        if(library STREQUAL "Qt6::Widgets")
            set(found TRUE)
        elseif(TARGET ${library})
            get_target_property(imported ${library} IMPORTED)
            if(NOT imported)
                quarn_compiles_against_widgets(${library} INTERFACE_LINK_LIBRARIES found)
            endif()
        endif()
        if(found)
            break()
        endif()
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# The targets declared in directory and the directories below it.
function(quarn_targets_under directory result)
    get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
    get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        quarn_targets_under(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(${result} ${targets} PARENT_SCOPE)
endfunction()

# Clang refuses a header precompiled with other definitions; its build (the fuzzers) has no Qt.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(quarn_widgets PRIVATE
        <QApplication> <QCheckBox> <QDialog> <QGroupBox> <QLabel> <QLineEdit> <QListWidget>
        <QPushButton> <QString> <QTimer> <QWidget>)
    quarn_targets_under(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target STREQUAL "quarn_widgets"
           OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        quarn_compiles_against_widgets(${target} LINK_LIBRARIES widgets)
        if(widgets)
            target_precompile_headers(${target} REUSE_FROM quarn_widgets)
        endif()
    endforeach()
endif()
