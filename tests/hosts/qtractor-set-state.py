#!/usr/bin/env python3
"""Copies a session Qtractor saved with the plug-in and sets parameter values
in the plug-in state it holds, in the form Qtractor wrote it: a config
element with base64 of Qt's compressed form (a 4-byte size, then zlib) of
- CLAP ("state"): the plug-in's own state;
- LV2 (Qtractor's state key): the state's Turtle, whose StateString is the
  plug-in's own state in the framework's base64 ("<size>." then 6-bit
  digits, least significant first).
The plug-in's own state is the framework's binary XML: a magic word, the
text's size, the text and a 0. The session's parameter list (Qtractor's
copy of the CLAP parameter values) is emptied, so that the state alone
holds the values.

Why not the parameter list: Qtractor keeps LV2 parameters (patch properties,
not control ports) only inside the state, and Qtractor 0.9.31 drops the
CLAP parameter values of a session it loads (its first parameter flush
clears the queued value events before the plug-in sees them).

Usage: qtractor-set-state.py SAVED.qtr DIR NAME PARAMETER_ID=VALUE ...

Writes DIR/NAME.qtr and copies the session's MIDI clips beside it.
"""
import base64
import pathlib
import re
import shutil
import struct
import sys
import zlib

DIGITS = '.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+'
# Qt writes an element's attributes in no fixed order.
CONFIG = re.compile(r'<config (?=[^>]*key="(state|urn:qtractor:state#key)")[^>]*>([^<]*)</config>')
STATE_STRING = re.compile(r'(StateString> ")(\d+)\.([^"]+)(")')


def from_framework(size, digits):
    value = 0
    for i, c in enumerate(digits):
        value |= DIGITS.index(c) << (6 * i)
    return value.to_bytes(size + 8, 'little')[:size]


def to_framework(data):
    value = int.from_bytes(data, 'little')
    digits = ''.join(DIGITS[(value >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))
    return '%d.%s' % (len(data), digits)


def set_values(state, values):
    magic, size = struct.unpack('<4sI', state[:8])
    if magic != b'VC2!':
        raise SystemExit('qtractor-set-state: the plug-in state is not the framework\'s binary XML')
    text = state[8:8 + size].decode('utf-8')
    for key, value in values.items():
        text, count = re.subn(r'(<PARAM id="%s" value=")[^"]*(")' % re.escape(key), r'\g<1>%s\g<2>' % value, text)
        if count != 1:
            raise SystemExit('qtractor-set-state: the plug-in state has no parameter %s' % key)
    data = text.encode('utf-8')
    return struct.pack('<4sI', magic, len(data)) + data + b'\0'


def qt_uncompress(text):
    return zlib.decompress(base64.b64decode(''.join(text.split()))[4:])


def qt_compress(data):
    return base64.b64encode(struct.pack('>I', len(data)) + zlib.compress(data)).decode()


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    source, folder, name = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    values = dict(arg.split('=', 1) for arg in sys.argv[4:])
    session = source.read_text()
    config = CONFIG.search(session)
    if not config:
        print('qtractor-set-state: %s holds no plug-in state' % source, file=sys.stderr)
        return 1
    data = qt_uncompress(config.group(2))
    if config.group(1) == 'state':
        data = set_values(data, values)
    else:
        turtle = data.decode('utf-8')
        match = STATE_STRING.search(turtle)
        if not match:
            print('qtractor-set-state: the LV2 state has no StateString', file=sys.stderr)
            return 1
        state = set_values(from_framework(int(match.group(2)), match.group(3)), values)
        data = (turtle[:match.start()] + match.group(1) + to_framework(state) + match.group(4)
                + turtle[match.end():]).encode('utf-8')
    session = session[:config.start(2)] + qt_compress(data) + session[config.end(2):]
    session = re.sub(r'<params>.*?</params>', '<params/>', session, flags=re.S)
    folder.mkdir(parents=True, exist_ok=True)
    session = re.sub(r'<directory>[^<]*</directory>', '<directory>%s</directory>' % folder.resolve(), session, count=1)
    session = re.sub(r'(<session name=")[^"]*', r'\g<1>%s' % name, session, count=1)
    (folder / (name + '.qtr')).write_text(session)
    for clip in source.parent.glob('*.mid'):
        shutil.copy(clip, folder / clip.name)
    return 0


if __name__ == '__main__':
    sys.exit(main())
