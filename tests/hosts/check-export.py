#!/usr/bin/env python3
"""Checks a WAV file exported by a host: every sample finite and sane, and a
clap onset at each expected time and nowhere else.

Usage: check-export.py FILE --onsets T1,T2,... [--quiet-after T] [--peak-below P]
       [--peak-above P] [--origin T] [--tolerance T]

Onsets are found on a 5 ms RMS envelope (all channels): a rise above 10 % of
the envelope's maximum after it fell under 3 % of it, at least 150 ms after
the previous onset. An expected onset
matches a found one within 50 ms (--tolerance). With a tolerance under
that, each onset is placed to the sample (see refine).
Times count from --origin seconds into the file (a recording with some lead
before the host's frame 0). Prints the figures and exits 1 on a fault.
"""
import argparse
import math
import struct
import sys


def read_wav(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        raise ValueError('not a WAV file')
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if chunk == b'fmt ':
            fmt = struct.unpack('<HHIIHH', data[pos + 8:pos + 24])
        elif chunk == b'data':
            body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if fmt is None or body is None:
        raise ValueError('no format or data chunk')
    tag, channels, rate, _, _, bits = fmt
    if bits == 32 and tag in (3, 0xFFFE):
        values = struct.unpack('<%df' % (len(body) // 4), body[:len(body) // 4 * 4])
    elif bits == 16:
        values = [v / 32768.0 for v in struct.unpack('<%dh' % (len(body) // 2), body[:len(body) // 2 * 2])]
    elif bits == 24:
        values = [int.from_bytes(body[i:i + 3], 'little', signed=True) / 8388608.0
                  for i in range(0, len(body) - 2, 3)]
    else:
        raise ValueError('unsupported sample format (%d bits, tag %d)' % (bits, tag))
    return rate, channels, values


def refine(clean, channels, rate, window, onset, peak):
    """Places an envelope onset to the sample: the first sample from 70 ms
    before it whose magnitude (any channel) rises out of what came before:
    above 0.5 % of the take's peak and four times the RMS of the 10 ms before
    the search. The crowd's clapper on the beat can be much softer than the
    rest, which come up to about 65 ms later, so the envelope's own threshold
    may only be passed by a later one."""
    frames = len(clean) // channels
    first = max(0, int(round(onset * rate)) - rate * 7 // 100)
    before = clean[max(0, first - rate // 100) * channels:first * channels]
    floor = math.sqrt(sum(v * v for v in before) / len(before)) if before else 0.0
    threshold = max(0.005 * peak, 4 * floor)
    for frame in range(first, min(int(round(onset * rate)) + 2 * window, frames)):
        if any(abs(v) > threshold for v in clean[frame * channels:(frame + 1) * channels]):
            return frame / rate
    return onset


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('file')
    parser.add_argument('--onsets', required=True)
    # A crowd in a big room can hide one soft clap in the ring of the one
    # before; a check of a whole rhythm may let a few such go.
    parser.add_argument('--allow-missing', type=int, default=0)
    parser.add_argument('--quiet-after', type=float)
    parser.add_argument('--peak-below', type=float)
    parser.add_argument('--peak-above', type=float)
    parser.add_argument('--origin', type=float, default=0.0)
    parser.add_argument('--tolerance', type=float, default=0.05)
    args = parser.parse_args()

    rate, channels, values = read_wav(args.file)
    frames = len(values) // channels
    faults = []

    bad = [i for i, v in enumerate(values) if not math.isfinite(v) or abs(v) > 2.0]
    if bad:
        first = bad[0]
        faults.append('%d non-finite or absurd samples, the first at frame %d channel %d: %r'
                      % (len(bad), first // channels, first % channels, values[first]))

    clean = [v if math.isfinite(v) and abs(v) <= 2.0 else 0.0 for v in values]
    peak = max((abs(v) for v in clean), default=0.0)
    window = rate // 200
    envelope = []
    for start in range(0, frames - window + 1, window):
        chunk = clean[start * channels:(start + window) * channels]
        envelope.append(math.sqrt(sum(v * v for v in chunk) / len(chunk)))

    top = max(envelope, default=0.0)
    # A loose crowd of eight spreads its clappers over up to about 150 ms
    # (one CI export had a late clapper of its own 155 ms after the note): a
    # rise within 200 ms of an onset belongs to the same clap. Claps the
    # checks expect are at least 500 ms apart. The next clap may
    # start while a big room still rings, so a dip to a quarter of the last
    # clap's peak re-arms the detector as well as near-silence does.
    onsets, armed, loudest = [], True, 0.0
    for k, level in enumerate(envelope):
        if armed and level > 0.1 * top and (not onsets or k * window / rate - onsets[-1] > 0.2):
            onsets.append(k * window / rate)
            armed, loudest = False, level
        elif not armed:
            loudest = max(loudest, level)
            if level < 0.03 * top or level < 0.25 * loudest:
                armed = True

    if args.tolerance < 0.05:
        onsets = [refine(clean, channels, rate, window, o, peak) for o in onsets]
    onsets = [o - args.origin for o in onsets]

    expected = [float(t) for t in args.onsets.split(',') if t]
    missing = [t for t in expected if not any(abs(t - o) <= args.tolerance for o in onsets)]
    extra = [o for o in onsets if not any(abs(t - o) <= args.tolerance for t in expected)]
    if len(missing) > args.allow_missing:
        faults.append('missing onsets at %s s' % ', '.join('%.2f' % t for t in missing))
    if extra:
        faults.append('unexpected onsets at %s s' % ', '.join('%.3f' % o for o in extra))
    if args.peak_below is not None and peak >= args.peak_below:
        faults.append('peak %.4f not below %.4f' % (peak, args.peak_below))
    if args.peak_above is not None and peak <= args.peak_above:
        faults.append('peak %.4f not above %.4f' % (peak, args.peak_above))

    rms = math.sqrt(sum(v * v for v in clean) / len(clean)) if clean else 0.0
    print('%s: %d frames at %d Hz, peak %.4f, rms %.5f, onsets %s'
          % (args.file, frames, rate, peak, rms, ', '.join('%.4f' % o for o in onsets)))
    for fault in faults:
        print('FAULT: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
