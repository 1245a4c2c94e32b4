#!/usr/bin/env bash
# Builds the photos the image-print benchmark reads: cloud-like, grainy 12 MP (4000×3000) and 24 MP
# (6000×4000) pictures as JPEG, PNG, WebP and HEIC (the HEIC files carry a 320-pixel embedded
# thumbnail, as cameras and phones write them). Files already there are kept.
# Usage: bench/make_print_images.sh DIR
set -euo pipefail
out=${1:?usage: make_print_images.sh DIR}
jobs=${JOBS:-4}
mkdir -p "$out"/{base,jpeg,png,webp,heic}
export out

base() {  # size seed
  local f="$out/base/$1-$2.ppm"
  [ -e "$f" ] && return
  convert -size "$1" -seed "$2" plasma:fractal -blur 0x1 -attenuate 0.4 +noise Gaussian "$f.tmp.ppm" && mv "$f.tmp.ppm" "$f"
}
variant() {  # base-file index format
  local b=$1 i=$2 fmt=$3 name
  name="$(basename "$b" .ppm)-$i"
  local roll="+$((i * 331))+$((i * 217))" mod="100,$((90 + i * 3))"
  case $fmt in
    jpeg) f="$out/jpeg/$name.jpg"
          [ -e "$f" ] || convert "$b" -roll "$roll" -modulate "$mod" -quality $((84 + i % 8)) "$f" ;;
    png)  f="$out/png/$name.png"
          [ -e "$f" ] || convert "$b" -roll "$roll" -modulate "$mod" "$f" ;;
    webp) f="$out/webp/$name.webp"
          [ -e "$f" ] || { convert "$b" -roll "$roll" -modulate "$mod" "$f.ppm" &&
                           cwebp -quiet -q 80 "$f.ppm" -o "$f" && rm -f "$f.ppm"; } ;;
    heic) f="$out/heic/$name.heic"
          [ -e "$f" ] || { convert "$b" -roll "$roll" -modulate "$mod" -quality 95 "$f.jpg" &&
                           heif-enc -q 60 -t 320 "$f.jpg" -o "$f" >/dev/null && rm -f "$f.jpg"; } ;;
  esac
}
export -f base variant

{ for s in 1 2 3 4 5 6 7 8; do echo "4000x3000 $s"; done
  for s in 11 12 13 14; do echo "6000x4000 $s"; done; } | xargs -P "$jobs" -n 2 bash -c 'base "$@"' _

{ for b in "$out"/base/*.ppm; do for i in 0 1 2 3 4 5 6 7 8 9 10 11; do echo "$b $i jpeg"; done; done
  for b in "$out"/base/4000x3000-{1,2,3,4}.ppm; do for i in 0 1 2 3; do echo "$b $i png"; done; done
  for b in "$out"/base/4000x3000-*.ppm; do for i in 0 1 2 3; do echo "$b $i webp"; done; done
  for b in "$out"/base/4000x3000-*.ppm; do echo "$b 0 heic"; done; } | xargs -P "$jobs" -n 3 bash -c 'variant "$@"' _
echo "jpeg $(ls "$out"/jpeg | wc -l), png $(ls "$out"/png | wc -l), webp $(ls "$out"/webp | wc -l), heic $(ls "$out"/heic | wc -l)"
