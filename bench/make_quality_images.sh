#!/usr/bin/env bash
# Builds a labelled set of photos for measuring similar-image grouping. File names are
# LABEL__VARIANT.EXT: files with one label are the same picture, files with different labels are
# different pictures.
#
# Each scene (a gradient or cloud background with coloured shapes, or clouds alone) gives an
# original and its near-duplicates: resized to half, re-encoded at low quality, cropped 2 % all
# round, cropped 2 % on one side, brightened by 12 %, and a WebP export. Each scene also gets two
# look-alikes with labels of their own, each with a half-size copy: the same background with other
# shapes, and the same shapes on another background.
# Usage: bench/make_quality_images.sh DIR [SCENES]
set -euo pipefail
out=${1:?usage: make_quality_images.sh DIR [SCENES]}
scenes=${2:-40}
jobs=${JOBS:-4}
mkdir -p "$out"
export out

# These append to the array `args` and draw from bash's RANDOM, seeded by the caller, so one seed
# always gives one picture (no subshells: they would reseed RANDOM).
colour() { c="rgb($((RANDOM % 256)),$((RANDOM % 256)),$((RANDOM % 256)))"; }
shapes() {  # 7 shapes
  local k x y r
  for k in 1 2 3 4 5 6 7; do
    x=$((RANDOM % 1600)); y=$((RANDOM % 1200)); r=$((60 + RANDOM % 260))
    colour
    case $((RANDOM % 3)) in
      0) args+=(-fill "$c" -draw "circle $x,$y $((x + r)),$y") ;;
      1) args+=(-fill "$c" -draw "rectangle $x,$y $((x + r)),$((y + r * 2 / 3))") ;;
      2) args+=(-fill "$c" -draw "polygon $x,$y $((x + r)),$((y + r / 3)) $((x + r / 3)),$((y + r))") ;;
    esac
  done
}
background() {  # kind seed
  local c1
  RANDOM=$(( $2 * 7 + 1 )); colour; c1=$c; colour
  case $1 in
    gradient) args+=(-size 1600x1200 "gradient:$c1-$c") ;;
    clouds)   args+=(-size 1600x1200 -seed "$2" "plasma:$c1-$c") ;;
  esac
}
render() {  # file bgkind bgseed shapeseed (0: none)
  args=()
  background "$2" "$3"
  if [ "$4" != 0 ]; then RANDOM=$4; shapes; fi
  convert "${args[@]}" -attenuate 0.4 +noise Gaussian -quality 92 "$1"
}
scene() {  # n
  local n=$1 label kind s o
  label=$(printf 's%03d' "$n")
  kind=gradient; [ $((n % 2)) = 1 ] && kind=clouds
  s=$((n * 101 + 13)); [ $((n % 4)) = 3 ] && s=0  # every fourth scene: clouds alone
  o="$out/${label}__orig.jpg"
  [ -e "$o" ] && return
  render "$o.tmp.jpg" "$kind" "$n" "$s"
  convert "$o.tmp.jpg" -resize 50% -quality 85 "$out/${label}__half.jpg"
  convert "$o.tmp.jpg" -quality 30 "$out/${label}__lowq.jpg"
  convert "$o.tmp.jpg" -shave 32x24 -quality 90 "$out/${label}__crop.jpg"
  convert "$o.tmp.jpg" -crop 1568x1200+32+0 +repage -quality 90 "$out/${label}__cropside.jpg"
  convert "$o.tmp.jpg" -modulate 112 -quality 90 "$out/${label}__bright.jpg"
  cwebp -quiet -q 75 "$o.tmp.jpg" -o "$out/${label}__export.webp"
  # Look-alikes: their own labels.
  if [ "$s" != 0 ]; then
    render "$out/${label}a__orig.jpg" "$kind" "$n" $((s + 5000))
    render "$out/${label}b__orig.jpg" "$kind" $((n + 1000)) "$s"
  else
    render "$out/${label}a__orig.jpg" "$kind" $((n + 1000)) 0
    render "$out/${label}b__orig.jpg" "$kind" $((n + 2000)) 0
  fi
  for alt in a b; do
    convert "$out/${label}${alt}__orig.jpg" -resize 50% -quality 85 "$out/${label}${alt}__half.jpg"
  done
  mv "$o.tmp.jpg" "$o"
}
export -f colour shapes background render scene

seq 0 $((scenes - 1)) | xargs -P "$jobs" -I{} bash -c 'scene {}'
echo "$(ls "$out" | wc -l) files"
