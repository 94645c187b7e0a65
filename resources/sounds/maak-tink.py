#!/usr/bin/env python3
"""Writes tink.wav: the short strike the app plays when an incoming call is answered."""
import math
import struct
import wave

RATE = 48000
DUUR = 0.18

frames = bytearray()
for i in range(int(RATE * DUUR)):
    t = i / RATE
    # two partials with a fast decay, faded in over 1 ms so it does not click
    env = math.exp(-t * 28) * min(1.0, i / 48)
    v = 0.55 * math.sin(2 * math.pi * 2637 * t) + 0.25 * math.sin(2 * math.pi * 5274 * t)
    frames += struct.pack('<h', int(max(-1, min(1, v * env)) * 26000))
with wave.open('tink.wav', 'wb') as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(bytes(frames))
