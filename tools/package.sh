#!/usr/bin/env bash
# Installs what is missing, builds the release programs and writes
# dist/tavilo_<version>_amd64.deb (CPack, dependencies from the binary) and
# dist/tavilo-<version>-win32.zip (the shipped 32-bit Tavilo.exe, tavilo.com and a
# README). The version is the CMake project's.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

tools/install-deps.sh package

cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DTAVILO_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2" -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"
cmake --build build-package -j"$jobs"
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DTAVILO_BUILD_TESTS=OFF
cmake --build build-win32 -j"$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)
mkdir -p dist
(cd build-package && cpack -B "$PWD/cpack" >/dev/null)
mv "build-package/cpack/tavilo_${version}_amd64.deb" dist/
tools/make-zip.sh build-win32/Tavilo.exe "dist/tavilo-${version}-win32.zip"
echo "wrote dist/tavilo_${version}_amd64.deb and dist/tavilo-${version}-win32.zip"
