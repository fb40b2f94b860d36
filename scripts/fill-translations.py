#!/usr/bin/env python3
"""Fills the unfinished messages of Qt Linguist sources from a table of translations.

The table is tab-separated, one text a line: the English text, then one column per language
in the order given by --languages (default: de fr). Line breaks inside a text are written
\\n and tabs \\t. A plural message (numerus) takes its forms separated by " | ", in the
order the language's plural rules give them (German and French: one, other). Lines starting
with # and empty lines are skipped.

A message is filled when its translation is empty or marked unfinished, and only if the
table has its English text; finished translations are kept unless --overwrite is given. The
placeholders (%1, %n, ...) of every filled text must match the English text's, and a
mnemonic '&' must be present in both or in neither; a line that does not match is reported
and left out.

Usage: fill-translations.py TABLE.tsv translations/brindlewick_de.ts translations/brindlewick_fr.ts
       (each .ts file's language is read from its "language" attribute)
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ElementTree

PLACEHOLDER = re.compile(r"%(?:n|L?\d+)")


def unescape(text):
    return text.replace("\\n", "\n").replace("\\t", "\t")


def read_table(path, languages):
    table = {}
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            columns = line.split("\t")
            if len(columns) < 1 + len(languages):
                print(f"{path}:{number}: expected {1 + len(languages)} columns", file=sys.stderr)
                continue
            english = unescape(columns[0])
            table[english] = {
                language: unescape(columns[1 + index]) for index, language in enumerate(languages)
            }
    return table


def mnemonic(text):
    return bool(re.search(r"&(?!&|amp;|lt;|gt;|quot;)\w", text))


def acceptable(english, translation, numerus):
    placeholders = sorted(set(PLACEHOLDER.findall(english)))
    found = sorted(set(PLACEHOLDER.findall(translation)))
    if numerus:
        # A singular form may name the count in words instead of %n.
        return set(found) <= set(placeholders) | {"%n"} and mnemonic(english) == mnemonic(translation)
    return placeholders == found and mnemonic(english) == mnemonic(translation)


def fill(ts_path, table, overwrite):
    tree = ElementTree.parse(ts_path)
    root = tree.getroot()
    language = root.get("language", "").split("_")[0]
    filled = missing = refused = 0
    for message in root.iter("message"):
        english = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ElementTree.SubElement(message, "translation")
        numerus = message.get("numerus") == "yes"
        unfinished = translation.get("type") == "unfinished"
        empty = not (translation.text or "").strip() and not any(
            (form.text or "").strip() for form in translation)
        if not (unfinished or empty or overwrite):
            continue
        row = table.get(english)
        text = row.get(language) if row else None
        if not text:
            missing += 1
            continue
        forms = [form.strip() for form in text.split(" | ")] if numerus else [text]
        if not all(acceptable(english, form, numerus) for form in forms):
            print(f"{ts_path}: placeholders or mnemonic differ: {english!r} -> {text!r}",
                  file=sys.stderr)
            refused += 1
            continue
        for form in list(translation):
            translation.remove(form)
        translation.attrib.pop("type", None)
        if numerus:
            translation.text = None
            for form in forms:
                ElementTree.SubElement(translation, "numerusform").text = form
        else:
            translation.text = text
        filled += 1
    ElementTree.indent(tree, space="    ")
    with open(ts_path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        out.write(ElementTree.tostring(root, encoding="unicode"))
        out.write("\n")
    print(f"{ts_path}: {filled} filled, {missing} without a translation, {refused} refused")
    return missing + refused


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("table")
    parser.add_argument("ts", nargs="+")
    parser.add_argument("--languages", default="de,fr",
                        help="the table's language columns, comma-separated (default: de,fr)")
    parser.add_argument("--overwrite", action="store_true",
                        help="also replace finished translations found in the table")
    parser.add_argument("--strict", action="store_true",
                        help="exit with status 1 while any message stays unfinished")
    arguments = parser.parse_args()
    table = read_table(arguments.table, arguments.languages.split(","))
    left = sum(fill(path, table, arguments.overwrite) for path in arguments.ts)
    sys.exit(1 if arguments.strict and left else 0)


if __name__ == "__main__":
    main()
