#!/usr/bin/env bash
# Builds every release package into dist/: the Debian package and the .tar.gz of the Linux
# install tree (release preset, CPack), a zip each for the 64-bit and 32-bit Windows DLLs and
# vantorel-pack.exe (the mingw64 and mingw32 presets; an existing build there is reused), and
# dist/SHA256SUMS; then checks them with scripts/check-packages.sh. Every package's packer
# carries all four templates: the Windows builds are made first, so that the Linux packages
# take theirs, and the zips take the Linux ones from the .tar.gz.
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

rm -rf dist build/package
mkdir -p dist build/package/templates

# The Windows DLLs, packers and templates; the templates stripped as the zips' DLLs are.
examples=(VantorelStripes VantorelGain VantorelMixer)
extra_templates=""
if [[ $windows == yes ]]; then
  for preset in mingw64 mingw32; do
    case $preset in
      mingw64) template=win64 strip=x86_64-w64-mingw32-strip ;;
      mingw32) template=win32 strip=i686-w64-mingw32-strip ;;
    esac
    # What goes into the packages alone: the platform tests build the rest of these folders.
    if [[ ! -f build/$preset/CMakeCache.txt ]]; then
      cmake --preset "$preset" >/dev/null || fail "configuring the $preset preset failed"
    fi
    cmake --build "build/$preset" -j "$jobs" --target Vantorel "${examples[@]}" vantorel-pack \
      vantorel_template_freeframe || fail "building $preset's DLLs and packer failed"
    $strip --strip-debug -o "build/package/templates/$template.dll" \
      "build/$preset/share/vantorel/templates/$template.dll" ||
      fail "stripping $preset's template failed"
    extra_templates+="${extra_templates:+;}$PWD/build/package/templates/$template.dll"
  done
fi

# The Linux packages, with the Windows templates beside their own (none with --linux-only: the
# setting stays in the build's cache otherwise).
cmake --preset release "-DVANTOREL_EXTRA_TEMPLATES=$extra_templates" >/dev/null ||
  fail "configuring the release preset failed"
cmake --build build/release -j "$jobs" || fail "building the release preset failed"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
[[ -n $version ]] || fail "no project version in build/release/CMakeCache.txt"
(cd build/release && cpack -B "$PWD/../package/cpack") >/dev/null ||
  fail "cpack failed (see build/package/cpack/_CPack_Packages)"
cp build/package/cpack/vantorel_"${version}"_*.deb build/package/cpack/vantorel-"${version}"-*.tar.gz dist/

if [[ $windows == yes ]]; then
  # The templates as the .tar.gz carries them: the Linux ones stripped by cpack, the Windows ones.
  tgz=$(ls dist/vantorel-"$version"-*.tar.gz)
  mkdir -p build/package/tgz
  tar -xzf "$tgz" -C build/package/tgz || fail "unpacking $tgz failed"
  templates=$(ls -d build/package/tgz/*/share/vantorel/templates)
  for template in linux.so frei0r.so win64.dll win32.dll; do
    [[ -f $templates/$template ]] || fail "$tgz holds no template $template"
  done
  for preset in mingw64 mingw32; do
    case $preset in
      mingw64) bits=64 arch=x64 strip=x86_64-w64-mingw32-strip ;;
      mingw32) bits=32 arch=x86 strip=i686-w64-mingw32-strip ;;
    esac
    dlls="build/$preset/src/Vantorel.dll"
    for example in "${examples[@]}"; do
      dlls+=";$(find "build/$preset/examples" -name "$example.dll" | head -n 1)"
    done
    cmake -DDLLS="$dlls" -DPACKER="build/$preset/bin/vantorel-pack.exe" \
      -DTEMPLATES="$templates/linux.so;$templates/frei0r.so;$templates/win64.dll;$templates/win32.dll" \
      -DSTRIP=$strip -DVERSION="$version" -DBITS=$bits -DARCH=$arch \
      -DLICENSE=LICENSE -DWORK_DIR="$PWD/build/package/$preset" \
      -DOUTPUT="$PWD/dist/vantorel-$version-windows-$arch.zip" \
      -P packaging/windows/WindowsZip.cmake || fail "zipping $preset's DLLs failed"
  done
fi

(cd dist && sha256sum -- * > SHA256SUMS) || fail "writing dist/SHA256SUMS failed"
check_options=()
[[ $windows == yes ]] || check_options=(--linux-only)
scripts/check-packages.sh "${check_options[@]}" dist || fail "the packages failed their checks"
echo "package: written to dist/:"
ls -l dist
