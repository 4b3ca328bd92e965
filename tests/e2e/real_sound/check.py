#!/usr/bin/env python3
"""Compares a recording of the game's output with the mix the same session renders headless.

  check.py RECORDING.f32 PREDICTED.wav [--anywhere]

The recording is interleaved float stereo at 48 kHz (parec --format=float32le), the prediction a
32-bit float WAV (--mix-out). Both are aligned on their first sound (a sample that is not 0); with
--anywhere (a recording that begins in the middle of the music) the recording's first sound is
looked for anywhere in the prediction. Then they are walked together: where they part, the recording has a gap (silence the device played that is not
in the mix) or lost some of the mix; the walk finds where they meet again and goes on. Prints one
JSON object: the samples compared, how many of them equal the prediction, and every gap (where in
the prediction, the frames of silence in the recording, the frames of the mix it lost).
"""
import array
import json
import struct
import sys

TOLERANCE = 1e-6
MATCH = 64  # frames that must agree for two streams to be taken as met again


def read_wav_floats(path):
    with open(path, "rb") as f:
        data = f.read()
    pos = 12
    while pos + 8 <= len(data):
        tag, size = struct.unpack_from("<4sI", data, pos)
        if tag == b"data":
            out = array.array("f")
            out.frombytes(data[pos + 8:pos + 8 + size - size % 8])
            return out
        pos += 8 + size + (size & 1)
    raise SystemExit(f"{path}: no data chunk")


def read_raw(path):
    out = array.array("f")
    with open(path, "rb") as f:
        raw = f.read()
    out.frombytes(raw[:len(raw) - len(raw) % 8])
    return out


def first_sound(s):
    for i in range(0, len(s), 2):
        if s[i] != 0.0 or s[i + 1] != 0.0:
            return i // 2
    return None


def find(rec, r0, pred):
    """The prediction frame the recording's frame r0 is, or None."""
    first = (rec[2 * r0], rec[2 * r0 + 1])
    for p in range(len(pred) // 2):
        if pred[2 * p] == first[0] and pred[2 * p + 1] == first[1] and agree(rec, r0, pred, p, 4 * MATCH):
            return p
    return None


def agree(rec, r, pred, p, frames):
    if 2 * (r + frames) > len(rec) or 2 * (p + frames) > len(pred):
        return False
    for k in range(2 * frames):
        if abs(rec[2 * r + k] - pred[2 * p + k]) > TOLERANCE:
            return False
    return True


def main():
    rec = read_raw(sys.argv[1])
    pred = read_wav_floats(sys.argv[2])
    r0, p0 = first_sound(rec), first_sound(pred)
    if "--anywhere" in sys.argv and r0 is not None:
        p0 = find(rec, r0, pred)
    result = {"recorded_frames": len(rec) // 2, "predicted_frames": len(pred) // 2,
              "recording_sound_at": r0, "prediction_sound_at": p0, "compared": 0, "equal": 0,
              "gaps": [], "max_difference": 0.0}
    if r0 is None or p0 is None:
        print(json.dumps(result))
        return
    shift = r0 - p0  # recording frame = prediction frame + shift
    p = p0
    rec_frames, pred_frames = len(rec) // 2, len(pred) // 2
    while p < pred_frames and p + shift < rec_frames:
        r = p + shift
        d = max(abs(rec[2 * r] - pred[2 * p]), abs(rec[2 * r + 1] - pred[2 * p + 1]))
        result["compared"] += 1
        if d <= TOLERANCE:
            result["equal"] += 1
            p += 1
            continue
        if all(v == 0.0 for v in rec[2 * r:2 * r + 2 * 4800]) and all(v == 0.0 for v in rec[2 * r + 2 * 4800:]):
            result["recording_ends_at"] = p  # the game quit: silence to the end
            result["compared"] -= 1
            break
        # Parted. Where the device ran dry the recording holds silence; after it the recording
        # goes on with the mix from where it left it, or from further on (the server dropped
        # what came late).
        silence = 0
        while r + silence < rec_frames and rec[2 * (r + silence)] == 0.0 and rec[2 * (r + silence) + 1] == 0.0:
            silence += 1
        found = None
        for d in range(0, 2 * 48000):
            if agree(rec, r + silence, pred, p + d, MATCH):
                found = d
                break
        if found is None:
            result["max_difference"] = max(result["max_difference"], d)
            result["unmatched_from"] = p
            break
        shift += silence - found
        result["compared"] -= 1  # the sample where they parted is part of the gap
        result["gaps"].append({"at": p, "silence": silence, "mix_lost": found})
        p += found
    print(json.dumps(result))


if __name__ == "__main__":
    main()
