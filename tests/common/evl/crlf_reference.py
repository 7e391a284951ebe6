"""Writes a text the way a Windows program writes a file in text mode, as the reference of the
rule-script editor's task files: Python's text mode with newline="\r\n" turns each line feed into
a carriage return and a line feed and leaves every other character as it is.

Input: the bytes of the text (UTF-8, possibly with bytes that are not, which pass unchanged).
Output: the hex of the bytes written.
"""
import os
import sys
import tempfile

with open(sys.argv[1], "rb") as source:
    text = source.read().decode("utf-8", errors="surrogateescape")
handle, path = tempfile.mkstemp()
os.close(handle)
try:
    with open(path, "w", newline="\r\n", encoding="utf-8", errors="surrogateescape") as out:
        out.write(text)
    with open(path, "rb") as written:
        print(written.read().hex())
finally:
    os.remove(path)
