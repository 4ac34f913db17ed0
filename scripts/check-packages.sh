#!/usr/bin/env bash
# Checks the packages scripts/package.sh wrote: the checksums; the .deb's files, fields and
# lintian's verdict, and its tools run from the unpacked tree; the .tar.gz's files; each Windows
# zip holds exactly its files and each of its DLLs passes the DLL table checks.
#
# Usage: scripts/check-packages.sh [--system] [DIST]   (DIST defaults to dist)
#   --system  also installs the .deb with apt, runs the installed tools, removes it again and
#             checks that nothing is left (needs root; CI does it)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

dist=dist
system=no
for arg in "$@"; do
  case $arg in
    --system) system=yes ;;
    -*)
      echo "check-packages: unknown option '$arg'" >&2
      exit 2
      ;;
    *) dist=$arg ;;
  esac
done
failures=0
fail() {
  echo "check-packages: FAILED: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "check-packages: ok: $*"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files of the install tree, relative to the prefix; the .deb has Debian's copyright and
# changelog in place of LICENSE and compressed manual pages.
tree_files=(
  bin/vantorel-render
  bin/vantorel-view
  bin/vantorel-check-shader
  lib/freeframe/Vantorel.so
  lib/freeframe/VantorelStripes.so
  lib/freeframe/VantorelGain.so
  lib/freeframe/VantorelMixer.so
  lib/frei0r-1/vantorel.so
  lib/frei0r-1/vantorelstripes.so
  lib/frei0r-1/vantorelgain.so
  lib/frei0r-1/vantorelmixer.so
  lib/cmake/Vantorel/VantorelConfig.cmake
  lib/cmake/Vantorel/VantorelConfigVersion.cmake
  lib/cmake/Vantorel/VantorelPluginTargets.cmake
  lib/cmake/Vantorel/VantorelPluginTargets-relwithdebinfo.cmake
  lib/cmake/Vantorel/VantorelLibraryTargets.cmake
  lib/cmake/Vantorel/VantorelLibraryTargets-relwithdebinfo.cmake
  lib/cmake/Vantorel/VantorelCheckShaderTargets.cmake
  lib/cmake/Vantorel/VantorelCheckShaderTargets-relwithdebinfo.cmake
  lib/cmake/Vantorel/VantorelShaderCheck.cmake
  lib/cmake/Vantorel/VantorelShaderPlugin.cmake
  share/doc/vantorel/README.md
  share/doc/vantorel/contact-sheet.png
)
# The libraries to build on, and every header of the plugin's layers and the host library.
for library in core egl_host framework freeframe freeframe_declared freeframe_effect frei0r gl \
  host_library input_texture pattern picture platform platform_lookup shader; do
  tree_files+=("lib/vantorel/libvantorel_$library.a")
done
tree_files+=(include/vantorel/plugin/VantorelVersion.h)
mapfile -t -O "${#tree_files[@]}" tree_files < <(git ls-files 'cmake/kit/*' | sed 's#^cmake/#lib/cmake/Vantorel/#')
mapfile -t -O "${#tree_files[@]}" tree_files < <(git ls-files 'src/*.h' | sed 's#^src/#include/vantorel/plugin/#')
mapfile -t -O "${#tree_files[@]}" tree_files < <(git ls-files 'hostlib/include/*.h' | sed 's#^hostlib/##')
deb_files=("${tree_files[@]}" share/doc/vantorel/copyright share/doc/vantorel/changelog.gz
  share/man/man1/vantorel-render.1.gz share/man/man1/vantorel-view.1.gz
  share/man/man1/vantorel-check-shader.1.gz)
tgz_files=("${tree_files[@]}" share/doc/vantorel/LICENSE
  share/man/man1/vantorel-render.1 share/man/man1/vantorel-view.1
  share/man/man1/vantorel-check-shader.1)
zip_dlls=(Vantorel.dll VantorelStripes.dll VantorelGain.dll VantorelMixer.dll)
zip_files=("${zip_dlls[@]}" README.txt LICENSE.txt)

# Compares a listing (stdin) with the wanted names (arguments), both sorted.
same_files() {
  local what=$1
  shift
  local got wanted
  got=$(sort)
  wanted=$(printf '%s\n' "$@" | sort)
  if [[ $got == "$wanted" ]]; then
    pass "$what holds exactly its ${#@} files"
  else
    fail "$what: files differ (< got, > wanted):"$'\n'"$(diff <(echo "$got") <(echo "$wanted") || true)"
  fi
}

(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && pass "SHA256SUMS" || fail "SHA256SUMS does not match"

# The Debian package.
debs=("$dist"/vantorel_*.deb)
if [[ ! -f ${debs[0]} ]]; then
  fail "no .deb in $dist"
else
  deb=${debs[0]}
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's#^\./usr/##' |
    same_files "$(basename "$deb")" "${deb_files[@]}"
  section=$(dpkg-deb -f "$deb" Section)
  [[ $section == video ]] && pass "section $section" || fail "section '$section', wanted video"
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libopengl0 libegl1 libpng16-16; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
  done
  pass "Depends: $depends"
  if lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1; then
    pass "lintian: no errors ($(grep -c '^W:' "$work/lintian.log" || true) warnings)"
  else
    fail "lintian:"$'\n'"$(cat "$work/lintian.log")"
  fi
  # The unpacked tree works where it lies: the tools find the plugin relative to themselves.
  dpkg-deb -x "$deb" "$work/deb"
  version=$(dpkg-deb -f "$deb" Version)
  got=$("$work/deb/usr/bin/vantorel-render" --version 2>&1 || true)
  [[ $got == "vantorel-render $version" ]] && pass "unpacked vantorel-render --version" ||
    fail "unpacked vantorel-render --version printed '$got'"
  if "$work/deb/usr/bin/vantorel-render" --list > "$work/list.txt" 2>&1 &&
    grep -q '"Vantorel1" (id "QTRV")' "$work/list.txt"; then
    pass "unpacked vantorel-render --list loads the unpacked plugin"
  else
    fail "unpacked vantorel-render --list:"$'\n'"$(cat "$work/list.txt")"
  fi
fi

# The .tar.gz of the install tree: one top folder named after the archive.
tgzs=("$dist"/vantorel-*.tar.gz)
if [[ ! -f ${tgzs[0]} ]]; then
  fail "no .tar.gz in $dist"
else
  top=$(basename "${tgzs[0]}" .tar.gz)
  tar -tzf "${tgzs[0]}" | grep -v '/$' | sed "s#^$top/##" | same_files "$top.tar.gz" "${tgz_files[@]}"
fi

# The Windows zips.
for arch in x64 x86; do
  zips=("$dist"/vantorel-*-windows-$arch.zip)
  [[ -f ${zips[0]} ]] || continue
  zip=${zips[0]}
  top=$(basename "$zip" .zip)
  unzip -Z1 "$zip" | grep -v '/$' | sed "s#^$top/##" | same_files "$(basename "$zip")" "${zip_files[@]}"
  case $arch in
    x64) objdump=x86_64-w64-mingw32-objdump processor=AMD64 ;;
    x86) objdump=i686-w64-mingw32-objdump processor=X86 ;;
  esac
  if ! command -v "$objdump" >/dev/null; then
    fail "$objdump missing: cannot check $(basename "$zip")'s DLL"
    continue
  fi
  unzip -q -o "$zip" -d "$work/$arch"
  for dll in "${zip_dlls[@]}"; do
    if cmake -DOBJDUMP="$objdump" -DDLL="$work/$arch/$top/$dll" -DPROCESSOR=$processor \
      -P tests/windows/CheckDllTables.cmake > "$work/dll.log" 2>&1; then
      pass "$(basename "$zip"): $dll's export and import tables"
    else
      fail "$(basename "$zip"): $(cat "$work/dll.log")"
    fi
  done
done

# Installed for real with apt, then removed.
if [[ $system == yes && -n ${deb:-} ]]; then
  export DEBIAN_FRONTEND=noninteractive
  if apt-get install -y -q "$(realpath "$deb")" > "$work/apt.log" 2>&1; then
    mapfile -t installed < <(dpkg -L vantorel | while read -r path; do [[ -f $path ]] && echo "$path"; done)
    if [[ $(vantorel-render --version 2>&1) == "vantorel-render $version" ]] &&
      vantorel-render --list 2>&1 | grep -q '"Vantorel1"' && [[ -f /usr/lib/freeframe/Vantorel.so ]]; then
      pass "apt install: the installed tools load /usr/lib/freeframe/Vantorel.so"
    else
      fail "apt install: the installed vantorel-render does not work"
    fi
    # ffmpeg finds frei0r modules in /usr/lib/frei0r-1 by itself.
    if ffmpeg -v error -f lavfi -i "frei0r_src=size=64x64:framerate=30:filter_name=vantorel:filter_params=0.1" \
      -frames:v 1 -f null - > "$work/ffmpeg.log" 2>&1; then
      pass "apt install: ffmpeg draws /usr/lib/frei0r-1/vantorel.so"
    else
      fail "apt install: ffmpeg cannot draw the installed frei0r module: $(cat "$work/ffmpeg.log")"
    fi
    apt-get remove --purge -y -q vantorel >> "$work/apt.log" 2>&1 || fail "apt remove failed"
    left=()
    for path in "${installed[@]}"; do [[ -e $path ]] && left+=("$path"); done
    ((${#left[@]} == 0)) && pass "apt remove: none of the ${#installed[@]} files is left" ||
      fail "apt remove left ${left[*]}"
  else
    fail "apt install of $deb:"$'\n'"$(tail -n 20 "$work/apt.log")"
  fi
fi

if ((failures > 0)); then
  echo "check-packages: $failures check(s) failed" >&2
  exit 1
fi
echo "check-packages: all checks passed"
