# Cross build for 64-bit Windows on Debian: MinGW-w64 GCC with the posix thread model (Qt's
# threads and std::thread need it), against a Qt built for Windows with the same compiler.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DVANTOREL_WINDOWS_QT=<prefix of Qt, QtKeychain and QCoro for Windows>
#
# scripts/build-windows does this, with the prefix from $VANTOREL_WINDOWS_QT. Debian's own
# Qt (the same release) serves as the host tools: moc, rcc, qmlcachegen, qmlimportscanner.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTOREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTOREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTOREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTOREL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VANTOREL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VANTOREL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
# The installer reads the DLLs that a program imports with this objdump.
set(CMAKE_OBJDUMP ${VANTOREL_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# try_compile projects read this file again; they must see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTOREL_WINDOWS_QT)

# Libraries, headers and packages only from the Windows side; programs (the host tools) only
# from Debian.
set(CMAKE_FIND_ROOT_PATH /usr/${VANTOREL_MINGW_TRIPLE})
if(VANTOREL_WINDOWS_QT)
    # The prefix is a root of its own, and its lib/cmake the package folder within it: a
    # prefix path equal to a root path would be rooted twice by find_package.
    list(PREPEND CMAKE_FIND_ROOT_PATH ${VANTOREL_WINDOWS_QT})
    list(PREPEND CMAKE_PREFIX_PATH ${VANTOREL_WINDOWS_QT}/lib/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's packages for Windows take their build tools from a Qt for the build machine.
set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine, whose tools the build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "CMake packages of the Qt for the build machine")
