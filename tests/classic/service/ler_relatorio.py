#!/usr/bin/env python3
"""Reads a KAV144 calibrator report as another program would: Windows-1252,
CR LF line ends, labels and values in print zones of 14 columns. Prints one
JSON object: the header fields by label, and the point blocks."""
import json
import sys

data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\r\n"), "the file ends with CR LF"
text = data.decode("cp1252")
lines = text.split("\r\n")[:-1]
assert all("\n" not in l and "\r" not in l for l in lines), "only CR LF line ends"

campos = {}
colunas = {}
for l in lines[:17]:
    if not l:
        continue
    # A label holds no two blanks running; its value starts at the first zone
    # start (1, 15, 29, ...) that leaves at least one blank after it.
    label = l.split("  ")[0].rstrip()
    col = 1
    while col < len(label) + 2:
        col += 14
    assert l[len(label) : col - 1].strip() == "", l
    campos[label] = l[col - 1 :]
    colunas[label] = col
blocos = []
i = 17
while i < len(lines):
    assert lines[i] == "", "an empty line before each point block"
    blocos.append(lines[i + 1 : i + 6])
    i += 6
print(json.dumps({"campos": campos, "colunas": colunas, "blocos": blocos, "linhas": len(lines)}, ensure_ascii=False))
