#!/usr/bin/env bash
# Checks the packages scripts/package.sh wrote: the checksums; the .deb's files, fields and
# lintian's verdict, and its tools run from the unpacked tree (its packer packing with its own
# stripped templates, the renderer loading what it packed); the .tar.gz's files; each Windows
# zip holds exactly its files, each of its DLLs passes the DLL table checks and its packer
# imports only system DLLs.
#
# Usage: scripts/check-packages.sh [--system] [--linux-only] [DIST]   (DIST defaults to dist)
#   --system      also installs the .deb with apt, runs the installed tools, removes it again
#                 and checks that nothing is left (needs root; CI does it)
#   --linux-only  the packages of package.sh --linux-only: no zips, no Windows templates
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

dist=dist
system=no
windows=yes
for arg in "$@"; do
  case $arg in
    --system) system=yes ;;
    --linux-only) windows=no ;;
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
  bin/vantorel-pack
  share/vantorel/templates/linux.so
  share/vantorel/templates/frei0r.so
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
  lib/cmake/Vantorel/VantorelPackTargets.cmake
  lib/cmake/Vantorel/VantorelPackTargets-relwithdebinfo.cmake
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
# The Windows templates, built by the MinGW presets, go into the Linux packages too.
if [[ $windows == yes ]]; then
  tree_files+=(share/vantorel/templates/win64.dll share/vantorel/templates/win32.dll)
fi
mapfile -t -O "${#tree_files[@]}" tree_files < <(git ls-files 'cmake/kit/*' | sed 's#^cmake/#lib/cmake/Vantorel/#')
mapfile -t -O "${#tree_files[@]}" tree_files < <(git ls-files 'src/*.h' | sed 's#^src/#include/vantorel/plugin/#')
mapfile -t -O "${#tree_files[@]}" tree_files < <(git ls-files 'hostlib/include/*.h' | sed 's#^hostlib/##')
deb_files=("${tree_files[@]}" share/doc/vantorel/copyright share/doc/vantorel/changelog.gz
  share/man/man1/vantorel-render.1.gz share/man/man1/vantorel-view.1.gz
  share/man/man1/vantorel-check-shader.1.gz share/man/man1/vantorel-pack.1.gz
  share/lintian/overrides/vantorel)
tgz_files=("${tree_files[@]}" share/doc/vantorel/LICENSE
  share/man/man1/vantorel-render.1 share/man/man1/vantorel-view.1
  share/man/man1/vantorel-check-shader.1 share/man/man1/vantorel-pack.1)
zip_dlls=(Vantorel.dll VantorelStripes.dll VantorelGain.dll VantorelMixer.dll)
zip_templates=(templates/linux.so templates/frei0r.so templates/win64.dll templates/win32.dll)
zip_files=("${zip_dlls[@]}" vantorel-pack.exe "${zip_templates[@]}" README.txt LICENSE.txt)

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
  # The examples are packed modules, stripped in the package: their descriptions stay.
  if "$work/deb/usr/bin/vantorel-render" --list --plugin VantorelGain > "$work/list.txt" 2>&1 &&
    grep -q '"Vantorel Gain" (id "VKgn")' "$work/list.txt"; then
    pass "unpacked vantorel-render --list loads the unpacked, stripped VantorelGain"
  else
    fail "unpacked vantorel-render --list --plugin VantorelGain:"$'\n'"$(cat "$work/list.txt")"
  fi
  # The packer finds its templates beside itself, stripped as packaged: their description space
  # survives, and the renderer loads what it packs into them.
  got=$("$work/deb/usr/bin/vantorel-pack" --version 2>&1 || true)
  [[ $got == "vantorel-pack $version" ]] && pass "unpacked vantorel-pack --version" ||
    fail "unpacked vantorel-pack --version printed '$got'"
  if "$work/deb/usr/bin/vantorel-pack" examples/gain/gain.frag --id VKgn --name "Vantorel Gain" \
    --type effect --param gain:Gain:0.5:0:2 --switch invert:Invert:0 --no-check -q \
    -o "$work/packed" > "$work/pack.txt" 2>&1; then
    packed=(linux/VantorelGain.so frei0r-1/vantorelgain.so windows-x64/VantorelGain.dll
      windows-x86/VantorelGain.dll)
    [[ $windows == yes ]] || packed=("${packed[@]:0:2}")
    (cd "$work/packed" && find . -type f | sed 's#^\./##') | same_files "what the unpacked vantorel-pack packed" "${packed[@]}"
    if "$work/deb/usr/bin/vantorel-render" --list --plugin "$work/packed/linux/VantorelGain.so" \
      > "$work/list.txt" 2>&1 && grep -q '"Vantorel Gain" (id "VKgn")' "$work/list.txt"; then
      pass "unpacked vantorel-render --list loads the gain example packed into a packaged template"
    else
      fail "unpacked vantorel-render --list of the packed gain example:"$'\n'"$(cat "$work/list.txt")"
    fi
  else
    fail "unpacked vantorel-pack examples/gain/gain.frag:"$'\n'"$(cat "$work/pack.txt")"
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
  [[ $windows == yes ]] || break
  zips=("$dist"/vantorel-*-windows-$arch.zip)
  if [[ ! -f ${zips[0]} ]]; then
    fail "no windows-$arch zip in $dist"
    continue
  fi
  zip=${zips[0]}
  top=$(basename "$zip" .zip)
  unzip -Z1 "$zip" | grep -v '/$' | sed "s#^$top/##" | same_files "$(basename "$zip")" "${zip_files[@]}"
  case $arch in
    x64) objdump=x86_64-w64-mingw32-objdump processor=AMD64 template=win64.dll ;;
    x86) objdump=i686-w64-mingw32-objdump processor=X86 template=win32.dll ;;
  esac
  if ! command -v "$objdump" >/dev/null; then
    fail "$objdump missing: cannot check $(basename "$zip")'s DLL"
    continue
  fi
  unzip -q -o "$zip" -d "$work/$arch"
  for dll in "${zip_dlls[@]}"; do
    # The kit's examples are packed: their export tables name the template.
    export_name=$template
    [[ $dll == Vantorel.dll ]] && export_name=""
    if cmake -DOBJDUMP="$objdump" -DDLL="$work/$arch/$top/$dll" -DPROCESSOR=$processor \
      -DEXPORT_NAME="$export_name" -P tests/windows/CheckDllTables.cmake > "$work/dll.log" 2>&1; then
      pass "$(basename "$zip"): $dll's export and import tables"
    else
      fail "$(basename "$zip"): $(cat "$work/dll.log")"
    fi
  done
  # Both bitnesses' templates, whichever zip carries them.
  for template in win64:x86_64-w64-mingw32-objdump:AMD64 win32:i686-w64-mingw32-objdump:X86; do
    IFS=: read -r name template_objdump template_processor <<< "$template"
    if cmake -DOBJDUMP="$template_objdump" -DDLL="$work/$arch/$top/templates/$name.dll" \
      -DPROCESSOR=$template_processor -P tests/windows/CheckDllTables.cmake > "$work/dll.log" 2>&1; then
      pass "$(basename "$zip"): templates/$name.dll's export and import tables"
    else
      fail "$(basename "$zip"): $(cat "$work/dll.log")"
    fi
  done
  # The packer runs where nothing was installed: the compiler's runtime is linked in.
  imports=$("$objdump" -p "$work/$arch/$top/vantorel-pack.exe" | sed -n 's/^\s*DLL Name: //p' |
    tr 'A-Z' 'a-z')
  others=$(grep -vxE '(kernel32|msvcrt|user32|gdi32|opengl32|shell32)\.dll' <<< "$imports" || true)
  if [[ -n $imports && -z $others ]]; then
    pass "$(basename "$zip"): vantorel-pack.exe imports system DLLs alone ($(echo $imports))"
  else
    fail "$(basename "$zip"): vantorel-pack.exe imports $(echo ${others:-nothing}) besides system DLLs"
  fi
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
