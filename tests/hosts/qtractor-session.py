#!/usr/bin/env python3
"""Writes a Qtractor session: one MIDI track whose clip holds notes 60, 62,
64 and 65 on beats 1 to 4 of a four-bar clip at 120 bpm, 48 kHz, and the
plug-in as the track's instrument, its audio on the master bus.

Usage: qtractor-session.py DIR NAME TYPE PLUGIN

TYPE is Qtractor's plug-in type (VST3, LV2, CLAP); PLUGIN is what Qtractor
loads it by: the VST3 module's library, the LV2 URI, or the CLAP file.
Writes DIR/NAME.qtr and the clip, DIR/NAME.mid (standard MIDI file, format
1). The plug-in starts at its defaults: the session holds no state for it.
"""
import os
import struct
import sys
from xml.sax.saxutils import escape

RATE = 48000
TICKS_PER_BEAT = 960
BARS = 4
NOTES = (60, 62, 64, 65)


def chunk(kind, body):
    return kind + struct.pack('>I', len(body)) + body


def delta(ticks):
    # A variable-length quantity, most significant group first.
    out = [ticks & 0x7f]
    ticks >>= 7
    while ticks:
        out.insert(0, 0x80 | (ticks & 0x7f))
        ticks >>= 7
    return bytes(out)


def midi_file():
    tempo = (delta(0) + b'\xff\x51\x03' + (500000).to_bytes(3, 'big')
             + delta(0) + b'\xff\x58\x04\x04\x02\x18\x08'
             + delta(BARS * 4 * TICKS_PER_BEAT) + b'\xff\x2f\x00')
    notes, now = b'', 0
    for beat, note in enumerate(NOTES):
        on = beat * TICKS_PER_BEAT
        notes += delta(on - now) + bytes([0x90, note, 100])
        notes += delta(TICKS_PER_BEAT // 2) + bytes([0x80, note, 0])
        now = on + TICKS_PER_BEAT // 2
    notes += delta(BARS * 4 * TICKS_PER_BEAT - now) + b'\xff\x2f\x00'
    return (chunk(b'MThd', struct.pack('>HHH', 1, 2, TICKS_PER_BEAT))
            + chunk(b'MTrk', tempo) + chunk(b'MTrk', notes))


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    folder, name, kind, plugin = sys.argv[1:5]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + '.mid'), 'wb') as f:
        f.write(midi_file())
    length = BARS * 4 * RATE // 2
    session = f'''<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE qtractorSession>
<session name="{escape(name)}" version="qtractor 0.9.31">
 <properties>
  <directory>{escape(os.path.abspath(folder))}</directory>
  <description></description>
  <sample-rate>{RATE}</sample-rate>
  <tempo>120</tempo>
  <ticks-per-beat>{TICKS_PER_BEAT}</ticks-per-beat>
  <beats-per-bar>4</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
 <state>
  <loop-start>0</loop-start>
  <loop-end>0</loop-end>
  <punch-in>0</punch-in>
  <punch-out>0</punch-out>
 </state>
 <tracks>
  <track name="Claps" type="midi">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
    <midi-omni>0</midi-omni>
    <midi-channel>0</midi-channel>
    <midi-drums>0</midi-drums>
   </properties>
   <state>
    <mute>0</mute>
    <solo>0</solo>
    <record>0</record>
    <monitor>0</monitor>
    <gain>1</gain>
    <panning>0</panning>
   </state>
   <clips>
    <clip name="Notes">
     <properties>
      <name>Notes</name>
      <start>0</start>
      <offset>0</offset>
      <length>{length}</length>
      <gain>1</gain>
      <panning>0</panning>
      <fade-in type="InQuad">0</fade-in>
      <fade-out type="OutQuad">0</fade-out>
     </properties>
     <midi-clip>
      <filename>{escape(name)}.mid</filename>
      <track-channel>1</track-channel>
      <revision>1</revision>
     </midi-clip>
    </clip>
   </clips>
   <plugins>
    <plugin type="{escape(kind)}">
     <filename>{escape(plugin)}</filename>
     <index>0</index>
     <label>Ostinel</label>
     <preset></preset>
     <direct-access-param>-1</direct-access-param>
     <activated>1</activated>
     <configs></configs>
     <params></params>
    </plugin>
    <audio-output-bus>0</audio-output-bus>
    <audio-output-auto-connect>1</audio-output-auto-connect>
   </plugins>
  </track>
 </tracks>
</session>
'''
    with open(os.path.join(folder, name + '.qtr'), 'w') as f:
        f.write(session)
    return 0


if __name__ == '__main__':
    sys.exit(main())
