#!/usr/bin/env python3
"""Records two JACK output ports while the host plays and writes the take
as a 32-bit float WAV whose sample PREROLL is the host's frame 0: the first
cycle in which the transport left the stopped state.

Usage: jack-take.py OUT.wav --ports LEFT RIGHT --seconds S [--preroll S]
                    [--timeout S] [--cycles LOG]

Runs on the server JACK_DEFAULT_SERVER names. Prints "READY" once its ports
are connected (start the transport then), and a summary when done.
A transport master that syncs (Qtractor) starts its own playback in the
cycle it asks the transport to start, while JACK's frame stays at the start
through the "starting" cycles and rolls only after them: the host's frame is
JACK's plus the length of those cycles. Each rolling cycle is placed at its
own frame, which the host's timing follows: a cycle the server skipped under
load leaves a gap instead of moving everything after it. (A server that
reports a skip and then the same frame again did not skip; that pair is
mended.) --cycles writes every cycle's first sample, length, transport state
and frame. A transport that starts elsewhere than frame 0 or moves back
while rolling (a relocation) is a fault. Exits 0 on a take, 1 on a fault, 2
when nothing could be recorded.
"""
import argparse
import ctypes
import struct
import sys
import time

STOPPED = 0
ROLLING = 1
JACK_NO_START_SERVER = 0x01
JACK_PORT_IS_INPUT = 0x1
AUDIO_TYPE = b'32 bit float mono audio'


class Position(ctypes.Structure):
    # The leading fields of jack_position_t; the rest is padding.
    _fields_ = [('unique_1', ctypes.c_uint64), ('usecs', ctypes.c_uint64),
                ('frame_rate', ctypes.c_uint32), ('frame', ctypes.c_uint32),
                ('rest', ctypes.c_uint8 * 256)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('out')
    parser.add_argument('--ports', nargs=2, required=True)
    parser.add_argument('--seconds', type=float, required=True)
    parser.add_argument('--preroll', type=float, default=0.1)
    parser.add_argument('--timeout', type=float, default=60.0)
    parser.add_argument('--cycles')
    args = parser.parse_args()

    jack = ctypes.CDLL('libjack.so.0')
    jack.jack_client_open.restype = ctypes.c_void_p
    jack.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    jack.jack_port_register.restype = ctypes.c_void_p
    jack.jack_port_register.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p,
                                        ctypes.c_ulong, ctypes.c_ulong]
    jack.jack_port_get_buffer.restype = ctypes.c_void_p
    jack.jack_port_get_buffer.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    jack.jack_port_name.restype = ctypes.c_char_p
    jack.jack_port_name.argtypes = [ctypes.c_void_p]
    jack.jack_connect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
    jack.jack_transport_query.argtypes = [ctypes.c_void_p, ctypes.POINTER(Position)]
    jack.jack_get_sample_rate.argtypes = [ctypes.c_void_p]
    for name in ('jack_activate', 'jack_deactivate', 'jack_client_close'):
        getattr(jack, name).argtypes = [ctypes.c_void_p]
    process_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_uint32, ctypes.c_void_p)
    xrun_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)
    jack.jack_set_process_callback.argtypes = [ctypes.c_void_p, process_type, ctypes.c_void_p]
    jack.jack_set_xrun_callback.argtypes = [ctypes.c_void_p, xrun_type, ctypes.c_void_p]

    status = ctypes.c_int(0)
    client = jack.jack_client_open(b'ostinel-take', JACK_NO_START_SERVER, ctypes.byref(status))
    if not client:
        print('jack-take: no JACK server (status 0x%x)' % status.value, file=sys.stderr)
        return 2
    rate = jack.jack_get_sample_rate(client)
    ports = [jack.jack_port_register(client, b'in_%d' % (i + 1), AUDIO_TYPE, JACK_PORT_IS_INPUT, 0)
             for i in range(2)]

    # Everything the process callback touches exists before it first runs:
    # room for the whole take and the time-out, as 32-bit floats per channel.
    capacity = int((args.timeout + args.seconds + 5) * rate)
    channels = [(ctypes.c_float * capacity)() for _ in ports]
    cycles = []  # (first sample of the cycle, frames, transport state, transport frame)
    state = {'filled': 0, 'started': None, 'xruns': 0, 'done': False}
    length = int(args.seconds * rate)
    position = Position()

    def process(nframes, _arg):
        start = state['filled']
        if state['done'] or start + nframes > capacity:
            state['done'] = True
            return 0
        for port, channel in zip(ports, channels):
            ctypes.memmove(ctypes.byref(channel, start * 4), jack.jack_port_get_buffer(port, nframes), nframes * 4)
        transport = jack.jack_transport_query(client, ctypes.byref(position))
        cycles.append((start, nframes, transport, position.frame))
        state['filled'] = start + nframes
        if transport != STOPPED and state['started'] is None:
            state['started'] = start
        if state['started'] is not None and state['filled'] - state['started'] >= length:
            state['done'] = True
        return 0

    def xrun(_arg):
        state['xruns'] += 1
        return 0

    process_callback, xrun_callback = process_type(process), xrun_type(xrun)
    jack.jack_set_process_callback(client, process_callback, None)
    jack.jack_set_xrun_callback(client, xrun_callback, None)
    if jack.jack_activate(client) != 0:
        print('jack-take: cannot activate the client', file=sys.stderr)
        return 2
    for port, source in zip(ports, args.ports):
        if jack.jack_connect(client, source.encode(), jack.jack_port_name(port)) != 0:
            print('jack-take: cannot connect %s' % source, file=sys.stderr)
            return 2
    print('READY', flush=True)

    deadline = time.monotonic() + args.timeout
    while not state['done'] and time.monotonic() < deadline:
        time.sleep(0.05)
    jack.jack_deactivate(client)
    jack.jack_client_close(client)

    if args.cycles:
        with open(args.cycles, 'w') as f:
            f.writelines('%d %d %d %d\n' % c for c in cycles)
    if state['started'] is None:
        print('jack-take: the transport never started', file=sys.stderr)
        return 2
    started = [c for c in cycles if c[0] >= state['started']]
    rolled = [list(c) for c in started if c[2] == ROLLING]
    if not rolled:
        print('jack-take: the transport never rolled', file=sys.stderr)
        return 2
    starting = [c for c in started if c[0] < rolled[0][0]]
    faults = []
    if started[0][3] != 0:
        faults.append('the transport started at frame %d, not at 0' % started[0][3])
    for before, cycle, after in zip(rolled, rolled[1:], rolled[2:]):
        if after[3] == cycle[3] and cycle[3] == before[3] + 2 * before[1]:
            cycle[3] -= before[1]
    backwards = [(a[3], b[3]) for a, b in zip(rolled, rolled[1:]) if b[3] < a[3]]
    if backwards:
        faults.append('the transport moved back %d time(s), first from frame %d to %d'
                      % (len(backwards), backwards[0][0], backwards[0][1]))
    if state['filled'] - state['started'] < length:
        faults.append('the take ended %.2f s after the start' % ((state['filled'] - state['started']) / rate))
    skipped = sum((b[3] - a[3] - a[1]) // a[1] for a, b in zip(rolled, rolled[1:]) if b[3] > a[3] + a[1])

    # Sample 0 of the file is the host's frame -preroll; the cycles before
    # the start and the starting ones lead up to JACK's frame 0.
    preroll = int(args.preroll * rate)
    lead = sum(c[1] for c in starting)
    placed = [(c[0], c[1], c[0] - state['started']) for c in cycles if c[0] < state['started'] + lead]
    placed += [(c[0], c[1], lead + c[3]) for c in rolled]
    data = bytearray((preroll + length) * 8)
    for start, frames, frame in placed:
        for k in range(frames):
            i = preroll + frame + k
            if 0 <= i < preroll + length:
                struct.pack_into('<ff', data, i * 8, channels[0][start + k], channels[1][start + k])
    with open(args.out, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<IHHIIHH', 16, 3, 2, rate, rate * 8, 8, 32))
        f.write(b'data' + struct.pack('<I', len(data)) + bytes(data))

    print('%s: %d cycle(s) starting before the transport rolled, %d cycle(s) skipped by the server, %d xrun(s); '
          'take of %.2f s from %.2f s before the start'
          % (args.out, len(starting), skipped, state['xruns'], length / rate, preroll / rate))
    for fault in faults:
        print('FAULT: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
