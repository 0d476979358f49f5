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
#
# studio-shadow.png, 160 x 120, is a backdrop that today's fit is fooled by:
# green lit unevenly from (34, 140, 62) at the left to (64, 196, 96) at the
# right, a subject's shadow on it to the right (a core of (22, 100, 44) in a
# ring of (28, 120, 53)), and the subject: a head (230, 190, 160) in an
# ellipse at 80, 28 (12 x 14), a green-grey shirt (46, 117, 64) from 58, 44
# to 102, 96 and trousers (40, 40, 60) from 62, 97 to 98, 119. The shadow
# spreads the backdrop's Cb and Cr so that the fit's margin reaches the
# shirt. Drawn without antialiasing: every pixel is one of these colours.
#
# studio.png, 400 x 280, the documentation's example and the screenshots'
# picture: a green backdrop lit unevenly, someone before it in a red shirt, a
# blue and a yellow object, and a row of colour bars; the backdrop is keyed,
# the rest is not, and the backdrop alone fills the top left corner.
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

convert -size 160x120 -define gradient:direction=east 'gradient:rgb(34,140,62)-rgb(64,196,96)' +antialias \
  -fill 'rgb(28,120,53)' -draw 'ellipse 118,96 26,20 0,360' \
  -fill 'rgb(22,100,44)' -draw 'ellipse 118,96 18,13 0,360' \
  -fill 'rgb(230,190,160)' -draw 'ellipse 80,28 12,14 0,360' \
  -fill 'rgb(46,117,64)' -draw 'rectangle 58,44 102,96' \
  -fill 'rgb(40,40,60)' -draw 'rectangle 62,97 98,119' \
  -depth 8 "${common[@]}" PNG24:"$out/studio-shadow.png"

convert -size 400x280 gradient:'rgb(36,150,64)-rgb(70,205,96)' -rotate 90 -resize '400x280!' \
  -fill 'rgb(232,184,152)' -draw 'ellipse 200,92 34,42 0,360' \
  -fill 'rgb(200,30,40)' -draw 'roundrectangle 140,136 260,250 18,18' \
  -fill 'rgb(30,60,200)' -draw 'rectangle 300,170 360,250' \
  -fill 'rgb(240,210,40)' -draw 'circle 80,210 80,180' \
  -fill white -draw 'rectangle 0,250 57,280' -fill yellow -draw 'rectangle 57,250 114,280' \
  -fill cyan -draw 'rectangle 114,250 171,280' -fill lime -draw 'rectangle 171,250 228,280' \
  -fill magenta -draw 'rectangle 228,250 285,280' -fill red -draw 'rectangle 285,250 342,280' \
  -fill blue -draw 'rectangle 342,250 400,280' "${common[@]}" PNG24:"$out/studio.png"

for file in "$out"/*; do
  echo "$file: $(identify -format '%m %wx%h %[channels] depth %z, %[type]' "$file")"
done
