#!/usr/bin/env bash
# Builds the release preset and renders, headless (EGL; Mesa's software renderer without a GPU),
# a still of the vortex turning, a GIF and an .mp4 for the web, all with the same look.
# VANTOREL_DEMO_DIR overrides where the results go (default build/demo).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out_dir=${VANTOREL_DEMO_DIR:-build/demo}
render=build/release/tools/render/vantorel-render

scripts/install-deps.sh
cmake --preset release || { echo "demo: configure failed" >&2; exit 1; }
cmake --build --preset release || { echo "demo: build failed" >&2; exit 1; }
mkdir -p "$out_dir" || { echo "demo: cannot make $out_dir" >&2; exit 1; }

# The look: the rings turn while the ripple winds them into a vortex.
look=(--set Speed=0.1 --set "Vortex Speed=0.3" --set "Vortex Frequence=0.6"
  --set "Lines Softness=0.1")
# The still's moment: three seconds in, the vortex has turned well away from its start.
still_time=3

"$render" --quiet --size 1280x720 "${look[@]}" --start "$still_time" -o "$out_dir/vantorel.png" ||
  { echo "demo: rendering the still failed" >&2; exit 1; }
echo "demo: still $(realpath "$out_dir/vantorel.png")"

"$render" --size 480x270 --duration 4 --fps 25 "${look[@]}" -o "$out_dir/vantorel.gif" ||
  { echo "demo: rendering the GIF failed" >&2; exit 1; }
echo "demo: GIF   $(realpath "$out_dir/vantorel.gif")"

# H.264, yuv420p at video levels in an .mp4: what browsers play.
"$render" --size 1280x720 --duration 6 --fps 30 "${look[@]}" -o "$out_dir/vantorel.mp4" ||
  { echo "demo: rendering the video failed" >&2; exit 1; }
echo "demo: video $(realpath "$out_dir/vantorel.mp4")"
