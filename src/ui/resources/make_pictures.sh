#!/usr/bin/env bash
# Draws the information dialog's default picture (665 x 129): a recessed profile seen from the
# side with its lit diffuser. Run by hand after changing the drawing (ImageMagick); commit the result.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 665x129 xc:'#e4e8ee' \
  -fill '#9aa3ad' -draw 'rectangle 0,40 664,46' \
  -fill '#3a3e45' -draw 'rectangle 60,46 604,74' \
  -fill '#fff2c4' -draw 'rectangle 68,74 596,80' \
  -fill '#f7efd0' -draw 'polygon 68,80 596,80 640,128 24,128' \
  information.png
