#!/usr/bin/env python3
"""Cuts a window out of a screen dump (xwd, 24/32 bits per pixel), writes it
as a PNG and checks that it shows a painted panel rather than an empty (black
or single-colour) window: at least 20 % of its pixels lit and at least 500
distinct colours.

Usage: window-shot.py SCREEN.xwd X Y WIDTH HEIGHT OUT.png
Prints the figures; exits 1 when the window looks unpainted.
"""
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = struct.unpack('>25I', data[:100])
    header_size, version, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError('unsupported screen dump (version %d, format %d, %d bits per pixel)'
                         % (version, pixmap_format, bits_per_pixel))
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = 'little' if byte_order == 0 else 'big'

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]

    def pixel(x, y):
        offset = start + y * bytes_per_line + x * step
        value = int.from_bytes(data[offset:offset + step], order)
        return tuple((value >> s) & 0xFF for s in shifts)

    return width, height, pixel


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 7:
        print(__doc__)
        return 2
    screen_width, screen_height, pixel = read_xwd(sys.argv[1])
    x, y, w, h = (int(v) for v in sys.argv[2:6])
    x, y = max(0, x), max(0, y)
    w, h = min(w, screen_width - x), min(h, screen_height - y)
    rows = [[pixel(x + i, y + j) for i in range(w)] for j in range(h)]
    write_png(sys.argv[6], w, h, rows)

    pixels = [p for row in rows for p in row]
    lit = sum(1 for p in pixels if max(p) > 40) / max(1, len(pixels))
    colours = len(set(pixels))
    print('window %dx%d at %d,%d: %.0f %% lit, %d colours -> %s' % (w, h, x, y, lit * 100, colours, sys.argv[6]))
    if lit < 0.2 or colours < 500:
        print('FAULT: the window looks unpainted')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
