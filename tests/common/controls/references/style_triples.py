"""The slots that a style file sets, read with Python's xml.etree.

Input: a style file. Output: one line per kind element with text, in document order:
"kind key text size", where key is the element's "id" or else the name of the element around
it, and size the last "size" given in the file up to it ("-" for colours).
"""
import sys
import xml.etree.ElementTree as ET

KINDS = ("background", "foreground", "pen", "font")
size = "0"


def walk(element, parent):
    global size
    if element.tag in KINDS:
        if "size" in element.attrib:
            size = element.attrib["size"]
        key = element.attrib.get("id", parent.tag if parent is not None else "")
        text = element.text or ""
        print(element.tag, key, text.replace(" ", "_"), size if element.tag == "font" else "-")
    for child in element:
        walk(child, element)


walk(ET.parse(sys.argv[1]).getroot(), None)
