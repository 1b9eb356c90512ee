#!/usr/bin/env python3
"""Writes the syllables of the GB 2312 level-2 characters (rows 56 to 87) as a
C++ table, from the code-point readings of Debian's go-pinyin data
(pinyin_dict.go). Each character takes its first reading without tone marks,
with u-umlaut as U, in upper case. A few rows are fixed here where the
search must read otherwise than that data."""
import re
import sys
import unicodedata

# Codes whose syllable the search fixes, and codes that have none.
OVERRIDES = {6328: "M", 5602: None, 5613: None}


def readings(path):
    table = {}
    entry = re.compile(r'^\s*0x([0-9A-Fa-f]+):\s*"([^"]*)"')
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = entry.match(line)
            if m:
                table[int(m.group(1), 16)] = m.group(2)
    return table


def plain(reading):
    first = reading.split(",")[0].strip()
    out = []
    for ch in unicodedata.normalize("NFD", first):
        if unicodedata.combining(ch) and ch != "\u0308":
            continue
        out.append(ch)
    text = "".join(out).replace("u\u0308", "u").replace("\u0308", "")
    text = text.upper()
    return text if re.fullmatch(r"[A-Z]+", text) else None


def main():
    source, target = sys.argv[1], sys.argv[2]
    table = readings(source)
    rows = []
    covered = 0
    for row in range(56, 88):
        cells = []
        for pos in range(1, 95):
            code = row * 100 + pos
            try:
                ch = bytes([row + 160, pos + 160]).decode("gb2312")
            except UnicodeDecodeError:
                ch = None
            syllable = plain(table[ord(ch)]) if ch and ord(ch) in table else None
            if code in OVERRIDES:
                syllable = OVERRIDES[code]
            if syllable:
                covered += 1
            cells.append('"%s"' % syllable if syllable else "nullptr")
        rows.append("    {" + ", ".join(cells) + "},")
    if covered < 2800:
        sys.exit("pinyin data covers only %d level-2 codes" % covered)
    with open(target, "w", encoding="ascii") as f:
        f.write("// Generated at build time from the go-pinyin data; not kept in the tree.\n")
        f.write("static const char* const kLevel2Syllables[32][94] = {\n")
        f.write("\n".join(rows))
        f.write("\n};\n")


if __name__ == "__main__":
    main()
