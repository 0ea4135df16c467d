#!/usr/bin/env bash
# check-imports.sh FILE...
#
# Fails when a Windows binary imports a DLL that Windows itself does not
# provide: the plug-in and the Standalone are linked statically (MinGW's C++
# runtime, winpthreads, zlib, libpng, libjpeg) so that they run on a bare
# Windows without DLLs of ours beside them. A new dependency that slipped in
# as a DLL (libstdc++-6.dll, libwinpthread-1.dll, zlib1.dll, ...) shows here.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 FILE..." >&2; exit 2; }

# DLLs of every Windows installation (lower case), one space around each.
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll d3d11.dll dwrite.dll
 dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll
 rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winhttp.dll
 wininet.dll winmm.dll ws2_32.dll wsock32.dll dwmapi.dll "
system_dlls=$(echo "$system_dlls" | tr -s ' \n' '  ')

status=0
for file in "$@"; do
    ok=yes
    imports=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    [ -n "$imports" ] || { echo "$file: no imports found (not a Windows binary?)" >&2; status=1; continue; }
    for dll in $imports; do
        case $dll in
            api-ms-win-*) continue ;; # Windows' own API sets
        esac
        if [[ $system_dlls != *" $dll "* ]]; then
            echo "$file imports $dll, which is not a Windows system DLL" >&2
            ok=""
            status=1
        fi
    done
    [ -z "$ok" ] || echo "$file: $(echo "$imports" | paste -sd' ')"
done
exit $status
