#!/usr/bin/env python3
"""Reads the curve files the photometry tests write, independently of the writer.

A curve file is a sequence of little-endian six-byte reals: byte 0 the exponent biased by
129 (0 is the value 0), bytes 1..5 a 39-bit mantissa with an implicit leading 1 and the
sign in the top bit of byte 5. Records 1..20 are the head (plane count, photometry type,
symmetry, 181 gamma values, gamma step 1, zeros, 1 at record 16, catalogue flux, upward
flux, luminaire flux), then 181 intensities per C plane.

Usage: curve_file_test.py <fendrel_photometry_tests binary>
"""
import os
import subprocess
import sys
import tempfile


def real48(b):
    if b[0] == 0:
        return 0.0
    mantissa = b[1] | b[2] << 8 | b[3] << 16 | b[4] << 24 | (b[5] & 0x7F) << 32
    value = (1.0 + mantissa / float(1 << 39)) * 2.0 ** (b[0] - 129)
    return -value if b[5] & 0x80 else value


def check(path, expected_path, failures):
    data = open(path, 'rb').read()
    lines = open(expected_path).read().split('\n')
    planes, ptype, sections, symmetry = (int(v) for v in lines[0].split()[:4])
    flux, downward, efficiency = (float(v) for v in lines[0].split()[4:7])
    values = [float(v) for v in lines[1:] if v]
    name = os.path.relpath(path)

    def fail(what):
        failures.append('%s: %s' % (name, what))

    if len(data) != (20 + planes * 181) * 6:
        fail('size %d, expected %d' % (len(data), (20 + planes * 181) * 6))
        return
    records = [real48(data[i:i + 6]) for i in range(0, len(data), 6)]
    catalogue = float(round(flux))
    head = [planes, ptype, 1 if sections == 1 or symmetry == 1 else 0, 181, 1.0] + [0] * 10 + [1, 0,
            catalogue, (100 - round(downward)) * 0.01 * catalogue, min(round(efficiency), 100) * 0.01 * catalogue]
    for n, (got, want) in enumerate(zip(records[:20], head), start=1):
        if abs(got - want) > 1e-6 * max(1.0, abs(want)):
            fail('record %d is %r, expected %r' % (n, got, want))
    for k, (got, want) in enumerate(zip(records[20:], values)):
        want = max(want, 0.0)
        if abs(got - want) > 1e-9 * max(1.0, abs(want)):
            fail('plane %d gamma %d is %r, expected %r' % (k // 181, k % 181, got, want))
            return


def main():
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, FENDREL_CURVE_FILE_DIR=folder)
        run = subprocess.run([binary, '--gtest_filter=*CurveFilesForTheIndependentReader*'], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            return 1
        failures, count = [], 0
        for sub in ('scaled', 'raw'):
            for entry in sorted(os.listdir(os.path.join(folder, sub))):
                if entry.endswith('.expected'):
                    continue
                check(os.path.join(folder, sub, entry), os.path.join(folder, sub, entry + '.expected'), failures)
                count += 1
        if count == 0:
            failures.append('no curve file was written')
        for f in failures:
            print(f)
        print('%d curve files read, %d failures' % (count, len(failures)))
        return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
