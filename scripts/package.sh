#!/usr/bin/env bash
# Builds every release package into dist/: the Debian package and the .tar.gz of the Linux
# install tree (release preset, CPack), a zip each for the 64-bit and 32-bit Windows DLLs (the
# mingw64 and mingw32 presets; an existing build there is reused), and dist/SHA256SUMS; then
# checks them with scripts/check-packages.sh.
#
# Usage: scripts/package.sh [--linux-only]
# Exit status: 0 packages written and checked; 1 a step failed; 3 MinGW-w64 could not be installed.
# VANTOREL_JOBS sets the build parallelism (default: the number of processors).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${VANTOREL_JOBS:-$(nproc)}
windows=yes
for arg in "$@"; do
  case $arg in
    --linux-only) windows=no ;;
    *)
      echo "package: unknown argument '$arg'" >&2
      exit 2
      ;;
  esac
done
fail() {
  echo "package: $*" >&2
  exit 1
}

scripts/install-deps.sh || fail "installing the build dependencies failed"
if [[ $windows == yes ]] && ! command -v x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ >/dev/null; then
  scripts/test-platforms.sh --install-only || {
    echo "package: MinGW-w64 could not be installed; --linux-only makes the Linux packages" >&2
    exit 3
  }
fi

rm -rf dist
mkdir -p dist build/package

cmake --preset release >/dev/null || fail "configuring the release preset failed"
cmake --build build/release -j "$jobs" || fail "building the release preset failed"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
[[ -n $version ]] || fail "no project version in build/release/CMakeCache.txt"
(cd build/release && cpack -B "$PWD/../package/cpack") >/dev/null ||
  fail "cpack failed (see build/package/cpack/_CPack_Packages)"
cp build/package/cpack/vantorel_"${version}"_*.deb build/package/cpack/vantorel-"${version}"-*.tar.gz dist/

if [[ $windows == yes ]]; then
  # The shader kit's examples go with the plugin.
  examples=(VantorelStripes VantorelGain VantorelMixer)
  for preset in mingw64 mingw32; do
    case $preset in
      mingw64) bits=64 arch=x64 strip=x86_64-w64-mingw32-strip ;;
      mingw32) bits=32 arch=x86 strip=i686-w64-mingw32-strip ;;
    esac
    # The DLLs alone: the platform tests build the rest of these folders.
    if [[ ! -f build/$preset/CMakeCache.txt ]]; then
      cmake --preset "$preset" >/dev/null || fail "configuring the $preset preset failed"
    fi
    cmake --build "build/$preset" -j "$jobs" --target Vantorel "${examples[@]}" ||
      fail "building $preset's DLLs failed"
    dlls="build/$preset/src/Vantorel.dll"
    for example in "${examples[@]}"; do
      dlls+=";$(find "build/$preset/examples" -name "$example.dll" | head -n 1)"
    done
    cmake -DDLLS="$dlls" -DSTRIP=$strip -DVERSION="$version" -DBITS=$bits -DARCH=$arch \
      -DLICENSE=LICENSE -DWORK_DIR="$PWD/build/package/$preset" \
      -DOUTPUT="$PWD/dist/vantorel-$version-windows-$arch.zip" \
      -P packaging/windows/WindowsZip.cmake || fail "zipping $preset's DLL failed"
  done
fi

(cd dist && sha256sum -- * > SHA256SUMS) || fail "writing dist/SHA256SUMS failed"
scripts/check-packages.sh dist || fail "the packages failed their checks"
echo "package: written to dist/:"
ls -l dist
