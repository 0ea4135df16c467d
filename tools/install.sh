#!/bin/sh
# Installs the built plug-ins, the Standalone (with a desktop entry) and the
# factory clap library, or removes them again.
#
#   tools/install.sh [--user | --system] [--uninstall] [--no-library] [BUILD_DIR]
#
# --user (the default) needs no root: ~/.vst3, ~/.lv2, ~/.clap, ~/.local/bin,
# $XDG_DATA_HOME/applications and $XDG_DATA_HOME/Tesselby/Ostinel
# (XDG_DATA_HOME defaults to ~/.local/share).
# --system needs root: /usr/lib/vst3, /usr/lib/lv2, /usr/lib/clap, /usr/bin,
# /usr/share/applications and /opt/Tesselby/Ostinel; DESTDIR, when set, is
# put in front of those paths (for staging).
# --uninstall removes exactly what an install writes (installed_paths); presets and
# preferences stay. --no-library leaves the clap library out (set-ups that
# install it for every user). BUILD_DIR defaults to build.
set -eu

mode=user
action=install
library=yes
build=build
for arg in "$@"; do
    case $arg in
    --user) mode=user ;;
    --system) mode=system ;;
    --uninstall) action=uninstall ;;
    --no-library) library="" ;;
    -h | --help)
        sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "install.sh: unknown option $arg (see --help)" >&2
        exit 2
        ;;
    *) build=$arg ;;
    esac
done

here=$(cd "$(dirname "$0")" && pwd)

if [ "$mode" = user ]; then
    if [ -z "${HOME:-}" ] || [ ! -d "$HOME" ]; then
        echo "install.sh: HOME is not a folder" >&2
        exit 1
    fi
    case ${XDG_DATA_HOME:-} in
    /*) data=$XDG_DATA_HOME ;;
    *) data=$HOME/.local/share ;;
    esac
    vst3=$HOME/.vst3
    lv2=$HOME/.lv2
    clap=$HOME/.clap
    bin=$HOME/.local/bin
    apps=$data/applications
    library_dir=$data/Tesselby/Ostinel
    root=""
else
    root=${DESTDIR:-}
    if [ -z "$root" ] && [ "$(id -u)" -ne 0 ]; then
        echo "install.sh: --system needs root (try sudo, or --user)" >&2
        exit 1
    fi
    vst3=$root/usr/lib/vst3
    lv2=$root/usr/lib/lv2
    clap=$root/usr/lib/clap
    bin=$root/usr/bin
    apps=$root/usr/share/applications
    library_dir=$root/opt/Tesselby/Ostinel
fi

# Everything the installer writes: the uninstaller removes these and only these.
installed_paths() {
    printf '%s\n' "$vst3/Ostinel.vst3" "$lv2/Ostinel.lv2" "$clap/Ostinel.clap" "$bin/ostinel" "$apps/ostinel.desktop" \
        "$library_dir/OSLData.bin" "$library_dir/OSLData.bin.stamp"
}

if [ "$action" = uninstall ]; then
    installed_paths | while IFS= read -r path; do
        if [ -e "$path" ] || [ -L "$path" ]; then
            rm -rf -- "$path"
            echo "Removed $path"
        fi
    done
    # The library's folders go when nothing else (presets) is left in them.
    rmdir -- "$library_dir" 2>/dev/null || true
    rmdir -- "$(dirname "$library_dir")" 2>/dev/null || true
    exit 0
fi

artefacts=$build/formats/Ostinel_artefacts/Release
for part in "$artefacts/VST3/Ostinel.vst3" "$artefacts/LV2/Ostinel.lv2" "$artefacts/Standalone/Ostinel"; do
    if [ ! -e "$part" ]; then
        echo "install.sh: $part is missing: build first (cmake --build $build)" >&2
        exit 1
    fi
done

# Each bundle (and the CLAP module, a single file) is copied beside its
# destination and renamed into place, so a host scanning meanwhile never sees
# half a bundle.
replace_folder() {
    mkdir -p "$2"
    rm -rf -- "$2/$(basename "$1").partial"
    cp -R "$1" "$2/$(basename "$1").partial"
    rm -rf -- "${2:?}/$(basename "$1")"
    mv "$2/$(basename "$1").partial" "$2/$(basename "$1")"
    echo "Installed $2/$(basename "$1")"
}

replace_folder "$artefacts/VST3/Ostinel.vst3" "$vst3"
replace_folder "$artefacts/LV2/Ostinel.lv2" "$lv2"
# A build configured with -DOSTINEL_CLAP=OFF has no CLAP module.
if [ -e "$artefacts/CLAP/Ostinel.clap" ]; then
    replace_folder "$artefacts/CLAP/Ostinel.clap" "$clap"
else
    echo "No CLAP module in $build (configured without it): not installed"
fi

mkdir -p "$bin" "$apps"
cp "$artefacts/Standalone/Ostinel" "$bin/ostinel.partial"
chmod 755 "$bin/ostinel.partial"
mv -f "$bin/ostinel.partial" "$bin/ostinel"
echo "Installed $bin/ostinel"

sed "s|@OSTINEL_STANDALONE@|${bin#"$root"}/ostinel|" "$here/../resources/ostinel.desktop.in" > "$apps/ostinel.desktop"
chmod 644 "$apps/ostinel.desktop"
echo "Installed $apps/ostinel.desktop"

if [ -n "$library" ]; then
    "$here/install-factory-library.sh" "$build" "$library_dir/OSLData.bin"
fi
