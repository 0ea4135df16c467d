#!/usr/bin/env python3
"""Compares a render made on Windows with the Linux render of the same notes,
settings and seed: the same format and length, then either bit for bit
identical or, where the two C libraries' random sequences give the crowd other
humanisation draws, the same claps: the same onsets within 10 ms (the anchor
clapper is exactly on time, whatever the draws), and a level and a spectrum
(octave bands, 63 Hz to 16 kHz) that the Linux renders of other seeds
also reach: within 1.5 dB of the range they span, band for band.

Usage: compare-renders.py LINUX.wav WINDOWS.wav [--identical] [--seeds OTHER.wav...]
  --identical  a difference in any sample is a fault (a render without
               random draws, such as a single clapper)
  --seeds      Linux renders of the same notes with other seeds: the spread
               of the crowd's own humanisation
Prints the figures; exits 1 on a fault.
"""
import argparse
import cmath
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'hosts'))
check_export = __import__('check-export')

ONSET_TOLERANCE_S = 0.010
MARGIN_DB = 1.5
FFT_SIZE = 4096


def mono(values, channels):
    return [sum(values[i:i + channels]) / channels for i in range(0, len(values), channels)]


def onsets(signal, rate):
    """Attacks on a 5 ms RMS envelope: a window over 1 % of the envelope's top
    and three times the loudest of the 20 ms before it, at least 200 ms after
    the previous attack (a crowd's late clappers belong to its clap). Relative
    to what came just before, a soft clap in the ring of a loud one counts."""
    window = rate // 200
    envelope = [math.sqrt(sum(v * v for v in signal[s:s + window]) / window)
                for s in range(0, len(signal) - window + 1, window)]
    top = max(envelope, default=0.0)
    found, last = [], -1.0
    for i, e in enumerate(envelope):
        t = i * window / rate
        before = max(envelope[max(0, i - 4):i], default=0.0)
        if e > 0.01 * top and e > 3 * before and t - last >= 0.2:
            found.append(t)
            last = t
    return found


def fft(x):
    n = len(x)
    levels = n.bit_length() - 1
    a = [complex(x[int(format(i, '0%db' % levels)[::-1], 2)]) for i in range(n)]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        for start in range(0, n, size):
            w = 1.0
            for k in range(size // 2):
                u, v = a[start + k], a[start + k + size // 2] * w
                a[start + k], a[start + k + size // 2] = u + v, u - v
                w *= step
        size *= 2
    return a


def band_levels(signal, rate):
    """Energy in octave bands from 63 Hz to 16 kHz, in dB, summed over
    Hann-windowed frames of the whole render."""
    power = [0.0] * (FFT_SIZE // 2)
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / FFT_SIZE) for i in range(FFT_SIZE)]
    for start in range(0, len(signal) - FFT_SIZE + 1, FFT_SIZE // 2):
        spectrum = fft([s * w for s, w in zip(signal[start:start + FFT_SIZE], hann)])
        for k in range(FFT_SIZE // 2):
            power[k] += abs(spectrum[k]) ** 2
    bands = []
    centre = 63.0
    while centre <= 16000.0:
        low, high = centre / 2 ** 0.5, centre * 2 ** 0.5
        energy = sum(power[k] for k in range(1, FFT_SIZE // 2) if low <= k * rate / FFT_SIZE < high)
        bands.append((centre, 10 * math.log10(energy + 1e-20)))
        centre *= 2
    return bands


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('linux')
    parser.add_argument('windows')
    parser.add_argument('--identical', action='store_true')
    parser.add_argument('--seeds', nargs='*', default=[])
    args = parser.parse_args()

    rate_l, channels_l, linux = check_export.read_wav(args.linux)
    rate_w, channels_w, windows = check_export.read_wav(args.windows)
    if (rate_l, channels_l, len(linux)) != (rate_w, channels_w, len(windows)):
        print('FAULT: formats differ: Linux %d Hz x %d, %d samples; Windows %d Hz x %d, %d samples'
              % (rate_l, channels_l, len(linux), rate_w, channels_w, len(windows)))
        return 1

    differing = sum(1 for a, b in zip(linux, windows) if a != b)
    largest = max((abs(a - b) for a, b in zip(linux, windows)), default=0.0)
    print('%d of %d samples differ, by at most %.6f' % (differing, len(linux), largest))
    if differing == 0:
        print('bit-identical')
        return 0
    if args.identical:
        print('FAULT: the renders should be bit-identical')
        return 1

    faults = []
    signal_l, signal_w = mono(linux, channels_l), mono(windows, channels_w)
    found_l, found_w = onsets(signal_l, rate_l), onsets(signal_w, rate_w)
    print('onsets Linux:   ' + ' '.join('%.3f' % t for t in found_l))
    print('onsets Windows: ' + ' '.join('%.3f' % t for t in found_w))
    if not found_l:
        faults.append('no clap in the Linux render')
    if len(found_l) != len(found_w) or any(abs(a - b) > ONSET_TOLERANCE_S for a, b in zip(found_l, found_w)):
        faults.append('the onsets differ by more than %.0f ms' % (ONSET_TOLERANCE_S * 1000))

    def level(signal):
        return 10 * math.log10(sum(v * v for v in signal) / len(signal) + 1e-30)

    references = [signal_l]
    for path in args.seeds:
        rate, channels, values = check_export.read_wav(path)
        references.append(mono(values, channels))
    levels = [level(r) for r in references]
    mine = level(signal_w)
    print('level: Windows %.2f dB, Linux %.2f ... %.2f dB over %d seeds'
          % (mine, min(levels), max(levels), len(levels)))
    if not min(levels) - MARGIN_DB <= mine <= max(levels) + MARGIN_DB:
        faults.append('the level is outside what the seeds give')

    spectra = [band_levels(r, rate_l) for r in references]
    worst = (0.0, 0.0, 0.0, 0.0)
    for b, (centre, value) in enumerate(band_levels(signal_w, rate_w)):
        low, high = min(s[b][1] for s in spectra), max(s[b][1] for s in spectra)
        outside = max(low - value, value - high, 0.0)
        if outside >= worst[1]:
            worst = (centre, outside, high - low, value - spectra[0][b][1])
    print('spectrum: at most %.2f dB outside the seeds\' range (at %.0f Hz, where they span %.2f dB;'
          ' Windows %+.2f dB against the same seed)' % (worst[1], worst[0], worst[2], worst[3]))
    if worst[1] > MARGIN_DB:
        faults.append('the spectrum leaves the seeds\' range by %.2f dB at %.0f Hz' % (worst[1], worst[0]))

    for fault in faults:
        print('FAULT: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
