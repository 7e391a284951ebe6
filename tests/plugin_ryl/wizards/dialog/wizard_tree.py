"""The pages and elements of a wizard file as Python's xml.etree reads them, one per line:
"page <id> title=<title> desc=<desc>", then its elements (not the button descriptors), each
"  element <id> <type>" indented two blanks per level; last "script <characters>"."""
import sys
import xml.etree.ElementTree as ET


def elements(node, depth, out):
    for child in node.findall("element"):
        if child.get("type") == "cbutton":
            continue
        out.append("  " * depth + "element %s %s" % (child.get("id"), child.get("type")))
        elements(child, depth + 1, out)


def main(path):
    root = ET.parse(path).getroot()
    out = []
    for page in root.findall("page"):
        out.append("page %s title=%s desc=%s" % (page.get("id"), page.get("title", ""), page.get("desc", "")))
        elements(page, 1, out)
    script = root.find("script")
    out.append("script %d" % len(script.text or "" if script is not None else ""))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
