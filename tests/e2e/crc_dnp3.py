# Recomputes the DNP3 CRCs of every DNP3 link frame that quep-sim logged as a
# request, with a routine of its own (CRC-16/DNP in its catalogue form:
# polynomial 0x3D65 shifted left on reflected bytes, result reflected and
# complemented). Prints the number of frames checked; exit status 1 on the
# first frame whose header CRC or data CRC is wrong.
import sys


def reflect(v, bits):
    r = 0
    for i in range(bits):
        if v & (1 << i):
            r |= 1 << (bits - 1 - i)
    return r


def crc_dnp(data):
    crc = 0
    for b in data:
        crc ^= reflect(b, 8) << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x3D65) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return reflect(crc, 16) ^ 0xFFFF


assert crc_dnp(b"123456789") == 0xEA82
checked = 0
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) < 3 or parts[1] != "req":
        continue
    frame = bytes(int(h, 16) for h in parts[2:])
    if frame[:2] != b"\x05\x64":
        continue
    head = crc_dnp(frame[:8])
    if frame[8] != head & 0xFF or frame[9] != head >> 8:
        print("bad header CRC", frame.hex())
        sys.exit(1)
    if len(frame) > 10:
        data = crc_dnp(frame[10:-2])
        if frame[-2] != data & 0xFF or frame[-1] != data >> 8:
            print("bad data CRC", frame.hex())
            sys.exit(1)
    checked += 1
print("frames", checked)
