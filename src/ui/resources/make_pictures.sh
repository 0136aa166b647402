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

# The reports' pictures: the line picture over report 1's notes and beside the drawing report's
# 3-D view until a product line's own picture is loaded, the maker's mark in the page footers,
# and the mounting picture's default.
convert -size 300x160 xc:white -fill '#3a3e45' -draw 'rectangle 20,60 280,84' \
  -fill '#fff2c4' -draw 'rectangle 30,84 270,92' report_line.png
convert -size 240x40 xc:white -fill '#1d4f8c' -draw 'rectangle 0,8 36,32' \
  -fill '#1d4f8c' -pointsize 22 -annotate +48+29 'ZELVORO' report_maker.png
convert -size 120x80 xc:white -fill '#d6dbe2' -draw 'rectangle 10,10 110,70' report_element.png
