#!/usr/bin/env bash
# Regenerates the program's own pictures and sound: the default background,
# the default music loop and the application icons. The outputs are committed;
# this script is only needed to make them again, never at build time.
#
# Debian packages: imagemagick sox vorbis-tools icnsutils librsvg2-bin
#
# Usage: scripts/make-resources.sh [bg|bgm|icons]...   (default: all three)
#        KEEP_WORK=1 keeps the intermediate files (path printed by bash -x).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT

# Some machines put a different "convert" first on PATH; use ImageMagick's own.
im="$(command -v convert-im6.q16 || command -v magick || echo /usr/bin/convert)"
need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
    done
}

# PNGs without time stamps, so a rerun gives the same bytes.
png_opts=(-strip -define png:exclude-chunks=date,time)

make_bg() {
    need "$im"
    local out="$root/resources/img/default_bg.jpg"
    mkdir -p "$(dirname "$out")"

    # Out-of-focus "bokeh" discs: fixed seed so the picture is reproducible.
    local discs
    discs="$(awk -v seed=7 'BEGIN { srand(seed)
        for (i = 0; i < 46; i++) {
            x = int(rand() * 1920); y = int(rand() * 1080)
            r = int(18 + rand() * rand() * 150)   # mostly small, a few large
            a = 0.05 + rand() * 0.13
            printf "fill rgba(255,255,255,%.3f) circle %d,%d %d,%d\n", a, x, y, x + r, y
        } }')"

    # Pale blue-grey gradient, a soft off-centre glow, blurred discs, and a
    # faint grain that hides gradient banding on 8-bit displays.
    # Drawn at 1920 x 1080 and stored at half that: the picture is soft enough
    # that a window scales it up unseen, and the web engine keeps it decoded
    # at its stored size (8 MB at 1920 x 1080, 2 MB at 960 x 540). The grain
    # goes on after the halving, so it keeps its strength.
    "$im" -size 1920x1080 -seed 11 \
        gradient:'#eef3f6'-'#c0cdd9' \
        \( -size 2400x1600 radial-gradient:'#ffffff'-'#000000' \
           -gravity northwest -crop 1920x1080+600+80 +repage -evaluate multiply 0.35 \) \
        -compose screen -composite \
        \( -size 1920x1080 xc:none -draw "$discs" -blur 0x10 \) \
        -compose over -composite \
        -resize 960x540 \
        \( -size 960x540 xc:gray50 -attenuate 0.25 +noise Gaussian -colorspace gray \) \
        -compose overlay -composite \
        -strip -interlace JPEG -sampling-factor 4:2:0 -quality 84 "$out"
    echo "wrote $out"
}

make_bgm() {
    need sox oggenc ogginfo
    local out="$root/resources/bgm/marine_snow.ogg"
    mkdir -p "$(dirname "$out")"

    # Everything is rendered a crossfade longer than the loop; the extra tail
    # is later folded over the head so the end runs straight into the start.
    local loop=32 xf=4
    local len=$((loop + xf))
    local fmt=(-r 44100 -e floating-point -b 32)
    local s="$work/bgm"
    mkdir -p "$s"

    # Mix levels stay well under full scale: sox mixes in fixed point and
    # would clip; the level is set once at the end.

    # Pad: a D dorian cluster of sine pairs. Each pair is detuned a little for
    # a slow beat, and swells on its own tremolo so the chord keeps shifting.
    # Rates are multiples of 1/32 Hz, so the swells also repeat with the loop.
    local voices=(
        "73.42 73.50 0.03125 40 0.22"
        "110.00 110.09 0.0625 55 0.18"
        "146.83 146.95 0.09375 60 0.14"
        "174.61 174.70 0.0625 70 0.10"
        "220.00 220.14 0.125 65 0.09"
        "261.63 261.75 0.09375 75 0.06"
        "329.63 329.80 0.15625 80 0.05"
    )
    local mix=() i=0 f1 f2 rate depth vol
    for v in "${voices[@]}"; do
        read -r f1 f2 rate depth vol <<<"$v"
        sox -R -n "${fmt[@]}" -c 1 "$s/v$i.wav" \
            synth "$len" sine "$f1" sine mix "$f2" tremolo "$rate" "$depth"
        mix+=(-v "$vol" "$s/v$i.wav")
        i=$((i + 1))
    done

    # Deep, muffled water: brown noise kept under 250 Hz.
    sox -R -n "${fmt[@]}" -c 1 "$s/water.wav" \
        synth "$len" brownnoise vol 0.3 lowpass 250 lowpass 250
    mix+=(-v 0.2 "$s/water.wav")

    sox -R -m "${mix[@]}" "${fmt[@]}" -c 1 "$s/bed.wav" \
        highpass 30 lowpass 1800 gain -n -10 channels 2

    # Marine snow: sparse, soft high tones drifting past, each panned a little
    # to one side. "start pitch pan" per glint.
    local glints=(
        "1.5 1174.66 0.7" "5.2 880.00 0.35" "8.9 1318.51 0.6" "12.4 987.77 0.3"
        "16.1 1174.66 0.55" "19.7 1567.98 0.4" "23.0 880.00 0.65" "26.8 1318.51 0.3"
        "30.3 987.77 0.6" "31.8 1174.66 0.4"
    )
    local gmix=() start pitch pan j=0
    for g in "${glints[@]}"; do
        read -r start pitch pan <<<"$g"
        sox -R -n "${fmt[@]}" -c 1 "$s/g$j.wav" \
            synth 4 sine "$pitch" sine mix "$(awk -v p="$pitch" 'BEGIN{print p*2.01}')" \
            fade l 0.15 4 3.85 \
            remix "1v$pan" "1v$(awk -v p="$pan" 'BEGIN{print 1-p}')" \
            pad "$start"
        gmix+=(-v 0.12 "$s/g$j.wav")
        j=$((j + 1))
    done

    # Long, dark, wide reverb puts the whole thing under water. -V1: sox
    # misjudges the length of a mix of unequal inputs and warns about the trim.
    sox -R -V1 -m -v 0.8 "$s/bed.wav" "${gmix[@]}" "${fmt[@]}" -c 2 "$s/full.wav" \
        reverb 85 70 100 100 20 gain -3 trim 0 "$len"

    # Seamless loop: the tail past the loop end is crossfaded (equal power)
    # into the head; the loop's last sample then leads straight into the tail's
    # first, which is where playback resumes.
    sox -R "$s/full.wav" "$s/head.wav" trim 0 "$xf" fade q "$xf"
    sox -R "$s/full.wav" "$s/tail.wav" trim "$loop" "$xf" fade q 0 "$xf" "$xf"
    sox -R "$s/full.wav" "$s/body.wav" trim "$xf" "$((loop - xf))"
    sox -R -m -v 1 "$s/head.wav" -v 1 "$s/tail.wav" "$s/xfade.wav"
    sox -R "$s/xfade.wav" "$s/body.wav" -b 16 -e signed-integer "$s/loop.wav" \
        gain -n -3 dither -s

    oggenc -Q -q 1 --serial 1 -t "Marine Snow" -a "Calvenor 2" -o "$out" "$s/loop.wav"
    ogginfo "$out" >/dev/null
    echo "wrote $out"
}

icon_svg() {
    # A white "C" holding a pale pen nib, on a deep sea-blue rounded square.
    # The C alone carries the mark at 32 px; the nib shows from 48 px up.
    cat <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#5a7fa0"/>
      <stop offset="1" stop-color="#22394f"/>
    </linearGradient>
  </defs>
  <rect x="48" y="48" width="928" height="928" rx="208" fill="url(#bg)"/>
  <path d="M 735 318 A 285 285 0 1 0 735 706" fill="none" stroke="#f4f7fa"
        stroke-width="128" stroke-linecap="round"/>
  <g transform="rotate(45 512 512)">
    <path d="M 512 350 C 590 430 590 560 512 690 C 434 560 434 430 512 350 Z" fill="#a9cbe6"/>
    <path d="M 512 560 L 512 690" stroke="#22394f" stroke-width="18" stroke-linecap="round"/>
    <circle cx="512" cy="555" r="22" fill="#22394f"/>
  </g>
</svg>
SVG
}

make_icons() {
    need "$im" rsvg-convert png2icns
    local dir="$root/icons" s="$work/icons"
    mkdir -p "$dir" "$s"
    icon_svg >"$s/icon.svg"

    # Every size is drawn from the vector, not scaled down from a big bitmap,
    # so the small ones stay sharp.
    local px
    for px in 16 24 32 48 64 128 256 512 1024; do
        rsvg-convert -w "$px" -h "$px" "$s/icon.svg" -o "$s/raw$px.png"
        "$im" "$s/raw$px.png" "${png_opts[@]}" "PNG32:$s/$px.png"
    done

    cp "$s/32.png" "$dir/32x32.png"
    cp "$s/128.png" "$dir/128x128.png"
    cp "$s/256.png" "$dir/128x128@2x.png"
    for px in 32 128 256; do
        mkdir -p "$dir/hicolor/${px}x${px}"
        cp "$s/$px.png" "$dir/hicolor/${px}x${px}/calvenor2.png"
    done

    # Windows: one icon group of six images.
    "$im" "$s/16.png" "$s/24.png" "$s/32.png" "$s/48.png" "$s/64.png" "$s/256.png" \
        "$dir/icon.ico"
    # macOS: the sizes png2icns knows how to store.
    png2icns "$dir/icon.icns" "$s/16.png" "$s/32.png" "$s/48.png" "$s/128.png" \
        "$s/256.png" "$s/512.png" "$s/1024.png" >/dev/null
    echo "wrote $dir"
}

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bg bgm icons)
for t in "${targets[@]}"; do
    case "$t" in
        bg) make_bg ;;
        bgm) make_bgm ;;
        icons) make_icons ;;
        *) echo "unknown target: $t (bg, bgm, icons)" >&2; exit 2 ;;
    esac
done
