#!/usr/bin/env bash
# Runs every command of README.md as written, block by block, so that the README cannot drift
# from what works. Needs the packages in dist/ (scripts/package.sh) and root or sudo, since the
# README installs the .deb with apt; the package is removed again at the end. CI runs it.
#
# A fenced block's info string says how it runs:
#   sh         in a downloads folder holding copies of dist/ (the user's point of view)
#   sh repo    at the repository root
#   sh window  each line under xvfb-run for a few seconds; running until stopped passes
#   sh ci      each line must be a line of .ci/run, which runs it
# A block of any language with "file=PATH" (```glsl file=my-plugin/glow.frag) is written to PATH
# in the downloads folder (~/PATH: in the runs' HOME), so that later blocks use the files as the
# README shows them.
# Every run has its own HOME under build/readme, so ~/.local stays untouched.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD

work=$root/build/readme
rm -rf "$work"
mkdir -p "$work/downloads" "$work/home" "$work/shims"
compgen -G "dist/vantorel_*.deb" >/dev/null || {
  echo "test-readme: no packages in dist/; run scripts/package.sh first" >&2
  exit 1
}
cp dist/* "$work/downloads/"
# As root without sudo (a container, CI), sudo runs the command itself.
if ! command -v sudo >/dev/null && ((EUID == 0)); then
  printf '#!/bin/sh\nexec "$@"\n' > "$work/shims/sudo"
  chmod +x "$work/shims/sudo"
fi
export HOME=$work/home PATH=$work/shims:$PATH DEBIAN_FRONTEND=noninteractive

failures=0
blocks=0
run_block() {
  local tag=$1 text=$2 status=0
  blocks=$((blocks + 1))
  echo "test-readme: block $blocks ($tag):"
  sed 's/^/    /' <<< "$text"
  case $tag in
    sh) (cd "$work/downloads" && bash -euo pipefail -c "$text" < /dev/null) || status=$? ;;
    repo) (cd "$root" && bash -euo pipefail -c "$text" < /dev/null) || status=$? ;;
    window)
      while IFS= read -r line; do
        [[ -z $line ]] && continue
        local one=0
        (cd "$work/downloads" && xvfb-run -a timeout 5 bash -c "$line" < /dev/null) || one=$?
        echo "test-readme: status $one (124: still running after 5 s): $line"
        # 124: still running when the time was up, as a window should be.
        ((one == 0 || one == 124)) || status=$one
      done <<< "$text"
      ;;
    ci)
      while IFS= read -r line; do
        [[ -z $line ]] && continue
        grep -qxF -e "$line" -e "exec $line" .ci/run || {
          echo "test-readme: '$line' is not a line of .ci/run" >&2
          status=1
        }
      done <<< "$text"
      ;;
    *)
      echo "test-readme: unknown block kind 'sh $tag'" >&2
      status=1
      ;;
  esac
  if ((status != 0)); then
    echo "test-readme: FAILED: block $blocks (sh $tag) exited with $status" >&2
    failures=$((failures + 1))
  fi
}

# Walks the README's fences: "```sh" or "```sh TAG" opens a command block, "```" closes any.
in_block=no tag="" text=""
while IFS= read -r line; do
  if [[ $in_block == no && $line =~ ^\`\`\`sh( ([a-z]+))?$ ]]; then
    in_block=yes tag=${BASH_REMATCH[2]:-sh} text=""
  elif [[ $in_block == no && $line =~ ^\`\`\`[a-z]+\ file=([^ ]+)$ ]]; then
    in_block=file tag=${BASH_REMATCH[1]} text=""
  elif [[ $in_block == file && $line == '```' ]]; then
    # ~/ is the runs' own HOME; any other path is in the downloads folder.
    target=$work/downloads/$tag
    [[ $tag == "~/"* ]] && target=$HOME/${tag#"~/"}
    mkdir -p "$(dirname "$target")"
    printf '%s' "$text" > "$target"
    echo "test-readme: wrote $target"
    in_block=no
  elif [[ $in_block == no && $line =~ ^\`\`\` ]]; then
    in_block=other
  elif [[ $in_block == yes && $line == '```' ]]; then
    run_block "$tag" "$text"
    in_block=no
  elif [[ $in_block == other && $line == '```' ]]; then
    in_block=no
  elif [[ $in_block == yes || $in_block == file ]]; then
    text+=$line$'\n'
  fi
done < README.md

# The README's way to remove the package, answering its question.
installed() { [[ $(dpkg-query -W -f='${Status}' vantorel 2>/dev/null) == "install ok installed" ]]; }
if installed; then
  sudo apt remove vantorel < <(yes) > "$work/remove.log" 2>&1 && ! installed || {
    echo "test-readme: FAILED: sudo apt remove vantorel:" >&2
    tail -n 20 "$work/remove.log" >&2
    failures=$((failures + 1))
  }
  # apt remove keeps the package's record; purging leaves the machine as it was.
  sudo dpkg --purge vantorel > /dev/null 2>&1 || true
fi

if ((failures > 0)); then
  echo "test-readme: $failures of $blocks blocks failed" >&2
  exit 1
fi
echo "test-readme: all $blocks blocks ran"
