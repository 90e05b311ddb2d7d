#!/usr/bin/env python3
"""Reads a download file (.dwl) on its own, for the tests of the program's writer.

Prints "tipo T", "contagem N", "fim F" and one "registro HEX" line per record
(the frame without its CRC), or "erro WHY" and exit status 1.
"""
import struct
import sys


def crc16_modbus(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def main(path):
    data = open(path, "rb").read()
    head = data[:101].ljust(101, b"\0")
    if head[0:4] != bytes([9, 2, 20, 6]):
        print("erro magica")
        return 1
    (tipo,) = struct.unpack(">H", head[10:12])
    (contagem,) = struct.unpack(">H", head[49:51])
    (fim,) = struct.unpack(">I", head[59:63])
    print("tipo", tipo)
    print("contagem", contagem)
    print("fim", fim)
    pos = 100  # 1-based
    while pos < fim:
        n = data[pos - 1]
        frame = data[pos:pos + n - 1]
        crc_lo = data[pos + n - 1]
        if len(frame) != n - 1 or frame[1] != 69:
            print("erro registro", pos)
            return 1
        (start, count) = struct.unpack(">HH", frame[2:6])
        if count != len(frame) - 6 or crc16_modbus(frame) & 0xFF != crc_lo:
            print("erro registro", pos)
            return 1
        print("registro", frame.hex())
        pos += n + 1
    if fim and pos != fim:
        print("erro fim")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
