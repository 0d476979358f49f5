#!/usr/bin/env bash
# Makes the pictures that the program tests decode through the Windows
# Imaging Component, with ImageMagick, into tests/program/pictures/. Their
# output is checked in; run this again only to change them.
#
# Every lossless one holds the same 4 x 2 pixels (rows from the top):
#   red      green    blue            white
#   black    grey 128 (10, 200, 30)   (250, 5, 120)
# the alpha one the same colours under alphas 255 128 0 255 / 64 255 0 1,
# and the two JPEGs one flat 16 x 16 colour, (200, 60, 30).
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/program/pictures
mkdir -p "$out"

pixels='255 0 0  0 255 0  0 0 255  255 255 255
0 0 0  128 128 128  10 200 30  250 5 120'
rgb() { printf 'P3\n4 2\n255\n%s\n' "$pixels"; }
# -strip: no time stamps or other metadata, so a run makes the same bytes.
common=(-strip -define png:exclude-chunks=date,time)

rgb | convert ppm:- "${common[@]}" PNG24:"$out/rgb8.png"
rgb | convert ppm:- "${common[@]}" -depth 16 PNG48:"$out/rgb16.png"
rgb | convert ppm:- "${common[@]}" PNG8:"$out/palette.png"
rgb | convert ppm:- "${common[@]}" BMP3:"$out/rgb.bmp"
rgb | convert ppm:- "${common[@]}" GIF:"$out/palette.gif"
rgb | convert ppm:- "${common[@]}" -compress lzw TIFF:"$out/rgb.tif"
rgb | convert ppm:- "${common[@]}" ICO:"$out/rgb.ico"

printf '%b' '\xff\x00\x00\xff\x00\xff\x00\x80\x00\x00\xff\x00\xff\xff\xff\xff' \
  '\x00\x00\x00\x40\x80\x80\x80\xff\x0a\xc8\x1e\x00\xfa\x05\x78\x01' |
  convert -size 4x2 -depth 8 rgba:- "${common[@]}" PNG32:"$out/alpha.png"

convert -size 16x16 'xc:rgb(200,60,30)' "${common[@]}" -quality 100 -sampling-factor 1x1 JPEG:"$out/rgb.jpg"
convert -size 16x16 'xc:rgb(200,60,30)' "${common[@]}" -colorspace CMYK -quality 100 -sampling-factor 1x1 \
  JPEG:"$out/cmyk.jpg"

for file in "$out"/*; do
  echo "$file: $(identify -format '%m %wx%h %[channels] depth %z, %[type]' "$file")"
done
