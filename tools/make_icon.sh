#!/usr/bin/env bash
# Draws the program's icon (a week's timetable sheet: a header band over a grid with a few lessons placed)
# with ImageMagick and writes it in the sizes the desktop asks for into src/platform/ui/icon/.
set -euo pipefail
OUT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src/platform/ui/icon"
mkdir -p "$OUT"
big="$OUT/program-256.png"
convert -size 256x256 xc:none \
  -fill white -stroke '#1f4e8c' -strokewidth 12 -draw 'roundrectangle 12,12 243,243 28,28' \
  -stroke none -fill '#1f4e8c' -draw 'roundrectangle 12,12 243,80 28,28' -draw 'rectangle 12,50 243,72' \
  -fill white -draw 'circle 68,42 78,42' -draw 'circle 188,42 198,42' \
  -fill '#f2a33a' -draw 'rectangle 32,92 88,128' -draw 'rectangle 168,188 224,224' \
  -fill '#4caf50' -draw 'rectangle 100,140 156,176' -draw 'rectangle 168,92 224,128' \
  -fill '#e05555' -draw 'rectangle 32,188 88,224' \
  -stroke '#1f4e8c' -strokewidth 8 \
  -draw 'line 94,72 94,238' -draw 'line 162,72 162,238' -draw 'line 16,134 240,134' -draw 'line 16,182 240,182' \
  -strip "$big"
for s in 16 24 32 48 64 128; do convert "$big" -resize "${s}x${s}" -strip "$OUT/program-$s.png"; done
