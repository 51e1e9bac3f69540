# Build speed only: nothing here changes what is built.

# Objects are shared between builds and clones through ccache, in the user's cache folder.
# Paths inside the source tree are hashed relative to it, and the build folder is left out of
# the hash, so a second clone of the project hits the objects of the first.
option(VANTOREL_CCACHE "Compile through ccache when it is installed" ON)
find_program(VANTOREL_CCACHE_PROGRAM ccache)
if(VANTOREL_CCACHE AND VANTOREL_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            ${VANTOREL_CCACHE_PROGRAM})
endif()

# mold links the sixty test and tool programs in a fraction of the time of GNU ld.
option(VANTOREL_FAST_LINKER "Link with mold when the compiler can" ON)
# mold writes ELF only.
if(VANTOREL_FAST_LINKER AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold VANTOREL_HAVE_MOLD)
    if(VANTOREL_HAVE_MOLD)
        add_link_options(-fuse-ld=mold)
    endif()
endif()

# Nearly every file of a QML module, and every file that qmlcachegen writes, starts with the
# same Qt headers; parsing them is most of its compile time.
option(VANTOREL_PRECOMPILE_HEADERS "Precompile the common Qt headers" ON)
# clang stamps a precompiled header with its sources' times, which differ in every clone, so
# the compiler cache could not reuse the objects built with it.
if(VANTOREL_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
function(vantorel_precompile_headers target)
    if(VANTOREL_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} PRIVATE
            <QtCore/qdatetime.h> <QtCore/qobject.h> <QtCore/qstring.h> <QtCore/qstringlist.h>
            <QtCore/qurl.h> <QtCore/qvariant.h>
            <QtQml/qjsengine.h> <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h>
            <QtQml/qqmlcomponent.h> <QtQml/qqmlcontext.h> <QtQml/qqmlengine.h>
            <QtQml/qqmlprivate.h>)
    endif()
endfunction()
