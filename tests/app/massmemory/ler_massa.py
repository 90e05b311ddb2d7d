#!/usr/bin/env python3
"""Reads a mass-memory CSV file with Python's csv module and prints its rows
as JSON: {"linhas": [[field, ...], ...], "crlf": true/false}.

usage: ler_massa.py FILE SEPARATOR
"""
import csv
import json
import sys

caminho, separador = sys.argv[1], sys.argv[2]
with open(caminho, "rb") as f:
    dados = f.read()
texto = dados.decode("cp1252")
linhas = list(csv.reader(texto.splitlines(), delimiter=separador))
crlf = dados.endswith(b"\r\n") and dados.count(b"\n") == dados.count(b"\r\n")
print(json.dumps({"linhas": linhas, "crlf": crlf}))
