#!/usr/bin/python3
"""Copies a UTF-8 source file as Windows-1252, for compilers that cannot turn
narrow string literals into Windows-1252 themselves (clang has no
-fexec-charset=CP1252). Every literal of the program is a Windows-1252 text,
which GCC checks; a character outside the code page can only stand in a
comment, and becomes "?" there."""
import os
import sys

source, target = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8") as f:
    text = f.read()
data = text.encode("cp1252", errors="replace")
os.makedirs(os.path.dirname(target), exist_ok=True)
with open(target, "wb") as f:
    f.write(data)
