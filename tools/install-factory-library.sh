#!/bin/sh
# Generates the factory library of recorded claps with the built ostinel-claps
# (fixed seed), packs it with ostinel-pack and installs the data file where
# the plug-in looks for it. Does nothing when the installed file was made by
# the same model, seed and data format (a stamp next to it records them), so
# repeated set-ups cost a second. Delete the stamp to force a rebuild.
#
#   tools/install-factory-library.sh BUILD_DIR [DEST_FILE]
#
# DEST_FILE defaults to /opt/Tesselby/Ostinel/OSLData.bin; sudo is used only
# when not running as root and the destination folder is not writable.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD_DIR [DEST_FILE]" >&2
    exit 2
fi

build=$1
dest=${2:-/opt/Tesselby/Ostinel/OSLData.bin}
seed=1
claps=$build/tools/claps/ostinel-claps
pack=$build/tools/pack/ostinel-pack

for tool in "$claps" "$pack"; do
    if [ ! -x "$tool" ]; then
        echo "$tool is missing: build the targets ostinel-claps and ostinel-pack first" >&2
        exit 1
    fi
done

stamp=$dest.stamp
wanted="$("$claps" --version); seed $seed; $("$pack" --version)"

if [ -f "$dest" ] && [ -f "$stamp" ] \
    && [ "$(head -n 1 "$stamp")" = "$wanted" ] \
    && [ "$(sed -n 2p "$stamp")" = "$(wc -c < "$dest" | tr -d ' ')" ]; then
    echo "Factory library up to date: $dest"
    exit 0
fi

folder=$(dirname "$dest")
as_owner=""
if [ "$(id -u)" -ne 0 ]; then
    probe=$folder
    while [ ! -d "$probe" ]; do probe=$(dirname "$probe"); done
    if [ ! -w "$probe" ] || { [ -d "$folder" ] && [ ! -w "$folder" ]; }; then
        as_owner=sudo
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
echo "Synthesising the factory library (seed $seed)..."
"$claps" "$work/wavs" --seed "$seed"
echo "Packing..."
"$pack" "$work/wavs" "$work/OSLData.bin"
echo "Generated and packed in $(( $(date +%s) - start )) s"

printf '%s\n%s\n' "$wanted" "$(wc -c < "$work/OSLData.bin" | tr -d ' ')" > "$work/stamp"

# Copy next to the destination, then rename: the plug-in never sees a partial file.
$as_owner mkdir -p "$folder"
$as_owner cp "$work/OSLData.bin" "$dest.partial"
$as_owner chmod 644 "$dest.partial"
$as_owner mv -f "$dest.partial" "$dest"
$as_owner cp "$work/stamp" "$stamp"
echo "Installed $dest"
