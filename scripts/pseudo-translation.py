#!/usr/bin/env python3
"""Writes a pseudo-translation of a Qt Linguist source: every message's translation is its
English text between the marks ⟦ and ⟧ (each plural form likewise), so that a program run
with it shows, unmarked, only the texts that never went through Qt's translation system.

Usage: pseudo-translation.py SOURCE.ts OUTPUT.ts
"""
import sys
import xml.etree.ElementTree as ElementTree

OPEN, CLOSE = "\u27e6", "\u27e7"


def marked(text):
    return OPEN + text + CLOSE


def main(source, output):
    tree = ElementTree.parse(source)
    root = tree.getroot()
    root.set("language", "en")
    root.attrib.pop("sourcelanguage", None)
    for message in root.iter("message"):
        text = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ElementTree.SubElement(message, "translation")
        translation.attrib.pop("type", None)
        translation.text = None
        for form in list(translation):
            translation.remove(form)
        if message.get("numerus") == "yes":
            # English has two forms; both show the marked source.
            for _ in range(2):
                ElementTree.SubElement(translation, "numerusform").text = marked(text)
        else:
            translation.text = marked(text)
    tree.write(output, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
