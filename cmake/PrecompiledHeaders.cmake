# Parsing the headers of Qt Widgets, and those of GoogleTest, is much of the work of compiling a
# file that includes them. Each set is precompiled once, for one library, and every other target
# that compiles against the same library reuses it. GCC accepts a precompiled header where a
# target's definitions differ only in macros the header does not read (paths, versions,
# QT_TESTLIB_LIB), but not where the code it makes differs (Qt's -fPIC); where it does not, it
# warns (-Winvalid-pch) and reads the plain headers. Included at the end of the top-level
# CMakeLists.txt, when every target is declared.

# Whether the usage requirements of a library whose name matches pattern reach target through
# what it links: directly or through the interface of a library of this project.
function(quarn_compiles_against target libraries_property pattern result)
    get_target_property(libraries ${target} ${libraries_property})
    set(found FALSE)
    foreach(library IN LISTS libraries)
        if(library MATCHES "${pattern}")
            set(found TRUE)
        elseif(TARGET ${library})
            get_target_property(imported ${library} IMPORTED)
            if(NOT imported)
                quarn_compiles_against(${library} INTERFACE_LINK_LIBRARIES "${pattern}" found)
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

# Clang refuses a header precompiled with other definitions; its build (the fuzzers) has neither.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(quarn_widgets PRIVATE
        <QApplication> <QCheckBox> <QDialog> <QGroupBox> <QLabel> <QLineEdit> <QListWidget>
        <QPushButton> <QString> <QTimer> <QWidget>)
    # GoogleTest's headers for the tests without Qt, whose code is not position-independent.
    target_precompile_headers(quarn_test_support PRIVATE <gtest/gtest.h>)
    quarn_targets_under(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^quarn_(widgets|test_support)$"
           OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        quarn_compiles_against(${target} LINK_LIBRARIES "^Qt6::Widgets$" widgets)
        quarn_compiles_against(${target} LINK_LIBRARIES "^Qt6::" qt)
        quarn_compiles_against(${target} LINK_LIBRARIES "^GTest::" gtest)
        if(widgets)
            target_precompile_headers(${target} REUSE_FROM quarn_widgets)
        elseif(gtest AND NOT qt)
            target_precompile_headers(${target} REUSE_FROM quarn_test_support)
        endif()
    endforeach()
endif()
