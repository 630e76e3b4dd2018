#!/usr/bin/env bash
# Draws the sample game's art with ImageMagick into a pack tree:
#   make_sample_art.sh <art-tree> <data-tree>
# art-tree/textures/*.tga: the dusk sky, the crest, the moon and a lantern
# (32-bit uncompressed TGA, which the pack compresses well); data-tree/data/
# scene.txt: the caption lines the game draws. Same palette as the launcher's
# side picture: deep violet above, ember orange at the horizon.
set -euo pipefail
art=$1
data=$2
mkdir -p "$art/textures" "$data/data"
# tga OUTPUT DRAWING...: one 32-bit uncompressed TGA.
tga() {
  local out=$1
  shift
  convert "$@" -depth 8 -type TrueColorAlpha -orient TopLeft -compress None "TGA:$out"
}

# Sky: violet to ember, a low sun, two ridges of hills in front.
tga "$art/textures/sky.tga" -size 256x256 gradient:'#1b0f3a-#f08a3c' \
  -fill '#ffd58a' -draw 'circle 176,178 176,158' \
  -fill '#3a1f4f' -draw 'polygon 0,256 0,196 40,184 90,200 140,176 200,194 256,182 256,256' \
  -fill '#1e1030' -draw 'polygon 0,256 0,222 60,210 120,226 180,206 256,220 256,256'

# Crest: a gold disc (flat centre, the test looks at it) ringed in dark violet.
tga "$art/textures/crest.tga" -size 64x64 xc:none -fill '#2a1640' -draw 'circle 32,32 32,1' \
  -fill '#e8a33d' -draw 'circle 32,32 32,7' \
  -fill '#2a1640' -draw 'polygon 32,14 38,30 32,26 26,30'

# Moon: a pale crescent on transparency.
tga "$art/textures/moon.tga" -size 64x64 xc:none -fill '#f4ecd2' -draw 'circle 32,32 32,4' \
  \( -size 64x64 xc:none -fill white -draw 'circle 44,24 44,0' \) -compose DstOut -composite

# Lantern: a warm glow with a bright core.
tga "$art/textures/lantern.tga" -size 32x32 radial-gradient:'#ffcf6a-#ff6a0000' \
  -fill '#fff2c0' -draw 'circle 16,16 16,12'

cat >"$data/data/scene.txt" <<'TEXT'
Duskrun 2 - sample host
Packs mounted, art decoded, batch drawn.
TEXT
