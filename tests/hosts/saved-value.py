#!/usr/bin/env python3
"""Prints the value of one plug-in parameter as a saved Ardour or Qtractor
session holds it in the plug-in's own state (not the host's copy of the
control).

Usage: saved-value.py SESSION_DIR PARAMETER_ID

The state is the plug-in's XML, inside the VST3 chunk of an Ardour session
file (standard base64) or inside the LV2 state file (the framework's base64:
"<size>." then 6-bit digits, least significant first). A Qtractor session
file holds each plug-in's state as a config element: base64 of Qt's
compressed form (a 4-byte size, then zlib), around the plug-in's own state
(VST3, CLAP) or the LV2 state's Turtle with its StateString.
"""
import base64
import binascii
import pathlib
import re
import sys
import zlib

DIGITS = '.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+'


def framework_base64(text):
    size, _, digits = text.partition('.')
    value = 0
    for i, c in enumerate(digits):
        value |= DIGITS.index(c) << (6 * i)
    return value.to_bytes(int(size) + 8, 'little')[:int(size)]


def states(folder):
    for path in pathlib.Path(folder).rglob('*'):
        if path.suffix == '.ardour':
            for chunk in re.findall(r'<chunk>\s*([A-Za-z0-9+/=\s]+?)\s*</chunk>', path.read_text()):
                yield base64.b64decode(''.join(chunk.split()))
        elif path.suffix == '.qtr':
            for body in re.findall(r'<config\b[^>]*>([A-Za-z0-9+/=\s]+)</config>', path.read_text()):
                try:
                    data = zlib.decompress(base64.b64decode(''.join(body.split()))[4:])
                except (binascii.Error, zlib.error):
                    continue
                yield data
                for text in re.findall(rb'StateString> "(\d+\.[^"]+)"', data):
                    yield framework_base64(text.decode())
        elif path.name == 'state.ttl':
            for text in re.findall(r'StateString> "(\d+\.[^"]+)"', path.read_text()):
                yield framework_base64(text)


def main():
    folder, parameter = sys.argv[1], sys.argv[2]
    pattern = re.compile(rb'id="%s" value="([-0-9.e]+)"' % re.escape(parameter.encode()))
    for state in states(folder):
        match = pattern.search(state)
        if match:
            print(float(match.group(1)))
            return 0
    print('no saved state holds %s' % parameter, file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main())
