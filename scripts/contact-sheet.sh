#!/usr/bin/env bash
# Regenerates docs/contact-sheet.png: one tile per parameter, each showing what that parameter
# does with its value printed under it, drawn by vantorel-render with both speeds 0 (so the
# picture does not depend on timing). Needs a built renderer (VANTOREL_BUILD_DIR, default
# build/dev) and python3, which lays the tiles out and letters them (contact-sheet.py).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=${VANTOREL_BUILD_DIR:-build/dev}
render="$build_dir/tools/render/vantorel-render"
sheet=docs/contact-sheet.png
width=256
height=160
columns=5

[[ -x $render ]] || { echo "contact-sheet: no renderer at $render; build first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "contact-sheet: python3 is needed" >&2; exit 1; }

# One tile per entry: its --set values, separated by ';'. The last two are twins: Linear Scale
# shows only where (Size + 0.1) x 20 is not whole. Keep in step with the README's caption.
tiles=(
  ""
  "Size=0.6"
  "Lines Softness=0.25"
  "Circles Softness=0.25"
  "Vortex Frequence=0.75"
  "Even Circles Off=0.25"
  "Odd Circles Offs=0.25"
  "Alpha Mode=1"
  "Size=0.33"
  "Size=0.33;Linear Scale=1"
)
# Parameters shown as On/Off rather than as a number.
switches="Linear Scale|Invert Speed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
layout=()
for i in "${!tiles[@]}"; do
  args=(--quiet --size "${width}x${height}" --set Speed=0 --set "Vortex Speed=0")
  label=""
  IFS=';' read -r -a sets <<<"${tiles[$i]}"
  for set in "${sets[@]}"; do
    args+=(--set "$set")
    name=${set%=*} value=${set##*=}
    if [[ $name =~ ^($switches)$ ]]; then
      [[ $value == 0 ]] && value=Off || value=On
    fi
    label+=${label:+|}"$name $value"
  done
  "$render" "${args[@]}" -o - --format raw >"$work/$i.raw" ||
    { echo "contact-sheet: rendering tile $i (${tiles[$i]}) failed" >&2; exit 1; }
  layout+=("$work/$i.raw" "${label:-defaults}")
done

if cmp -s "$work/$((${#tiles[@]} - 2)).raw" "$work/$((${#tiles[@]} - 1)).raw"; then
  echo "contact-sheet: the Linear Scale tile equals its twin; pick another Size" >&2
  exit 1
fi

python3 scripts/contact-sheet.py "$sheet.part" "$columns" "$width" "$height" "${layout[@]}" ||
  { rm -f "$sheet.part"; echo "contact-sheet: assembling the sheet failed" >&2; exit 1; }
mv "$sheet.part" "$sheet"
echo "contact-sheet: wrote $(realpath "$sheet") ($(stat -c %s "$sheet") bytes)"
