#!/usr/bin/env python3
"""Installs the game's texts: widget definitions, trophies, credits, ending,
the German catalogue and the glyph list every shown text is drawn from.

    build_text.py <repository root>

Sources live next to this script (widgets/, misc/) and in tools/po/. Outputs:
data/widgets/*.json, data/misc/{trophies.json,credits.txt,ending.txt},
data/locale/characters.dat and locale/<lang>/LC_MESSAGES/smerptuvikQuembly.mo.
"""

import glob
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DOMAIN = "smerptuvikQuembly"

# Typographic punctuation a translator is likely to reach for, on top of
# printable ASCII and Latin-1. The glyph sheet has room for about 300.
EXTRA_CHARACTERS = "\u2013\u2014\u2018\u2019\u201a\u201c\u201d\u201e\u2026\u2022\u20ac\u2122"


def fail(message):
    print("build_text: " + message, file=sys.stderr)
    sys.exit(1)


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError as e:
        fail("%s is not UTF-8: %s" % (path, e))


def check_shown(where, text):
    """A shown text may hold no control character: the glyph table has none."""
    for c in text:
        if ord(c) < 0x20 or 0x7f <= ord(c) < 0xa0:
            fail("%s: control character U+%04X in %r" % (where, ord(c), text))


def parse_po(path):
    """Returns the (msgid, msgstr) pairs of a .po file, header included."""
    entries = []
    msgid = msgstr = None
    current = None

    def unquote(s):
        s = s.strip()
        if len(s) < 2 or s[0] != '"' or s[-1] != '"':
            fail("%s: bad string %s" % (path, s))
        return json.loads(s)

    for line in read_text(path).split("\n"):
        line = line.strip()
        if line.startswith("msgid "):
            if msgid is not None:
                entries.append((msgid, msgstr))
            msgid, msgstr, current = unquote(line[6:]), "", "id"
        elif line.startswith("msgstr "):
            msgstr, current = unquote(line[7:]), "str"
        elif line.startswith('"'):
            if current == "id":
                msgid += unquote(line)
            elif current == "str":
                msgstr += unquote(line)
    if msgid is not None:
        entries.append((msgid, msgstr))
    return entries


def widget_texts(path):
    texts = []
    try:
        widgets = json.loads(read_text(path))
    except json.JSONDecodeError as e:
        fail("%s: %s" % (path, e))
    for w in widgets:
        texts.append(w["label"])
        if w.get("type") == "WT_SPINNER":
            texts.extend(w["options"].split("|"))
    return texts


def trophy_texts(path):
    texts = []
    for t in json.loads(read_text(path)):
        texts += [t["title"], t["description"]]
    return texts


def lines_of(path):
    text = read_text(path)
    if "\r" in text or "\t" in text:
        fail("%s: use LF line ends and no tabs" % path)
    return [line for line in text.split("\n") if line]


def credit_texts(path):
    texts = []
    for line in lines_of(path):
        parts = line.split(" ", 2)
        if len(parts) < 3 or not parts[0].lstrip("-").isdigit() or not parts[1].isdigit():
            fail("%s: every line is 'gap size text': %r" % (path, line))
        texts.append(parts[2])
    return texts


def world_texts(root):
    """Texts of the generated worlds and hub, when they are there, so that their
    characters are baked too."""
    texts = []
    for path in sorted(glob.glob(os.path.join(root, "data", "maps", "*.json"))):
        try:
            world = json.loads(read_text(path))
        except (json.JSONDecodeError, SystemExit):
            continue
        texts.append(str(world.get("name", "")))
        for t in world.get("triggers", []):
            texts.append(str(t.get("message", "")))
        for o in world.get("objectives", []):
            texts.append(str(o.get("description", "")))
        for e in world.get("entities", []):
            texts.append(str(e.get("name", "")))
            texts.append(str(e.get("message", "")))
    hub = os.path.join(root, "data", "hub", "missions.json")
    if os.path.exists(hub):
        try:
            for m in json.loads(read_text(hub)).get("missions", []):
                texts += [str(m.get("name", "")), str(m.get("description", ""))]
        except json.JSONDecodeError:
            pass
    return texts


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        fail("usage: build_text.py <repository root>")
    root = sys.argv[1]
    data = os.path.join(root, "data")
    shown = []

    # Widgets
    for path in sorted(glob.glob(os.path.join(HERE, "widgets", "*.json"))):
        texts = widget_texts(path)
        for t in texts:
            if not t:
                fail("%s: empty label or option" % path)
            check_shown(path, t)
        shown += texts
        with open(path, "rb") as f:
            write_file(os.path.join(data, "widgets", os.path.basename(path)), f.read())

    # Trophies, credits, ending
    misc = os.path.join(HERE, "misc")
    shown += trophy_texts(os.path.join(misc, "trophies.json"))
    shown += credit_texts(os.path.join(misc, "credits.txt"))
    shown += lines_of(os.path.join(misc, "ending.txt"))
    for name in ("trophies.json", "credits.txt", "ending.txt"):
        with open(os.path.join(misc, name), "rb") as f:
            write_file(os.path.join(data, "misc", name), f.read())
    for t in shown:
        check_shown("texts", t)

    # Catalogues: every tools/po/<lang>.po
    po_dir = os.path.join(root, "tools", "po")
    for po in sorted(glob.glob(os.path.join(po_dir, "*.po"))):
        lang = os.path.splitext(os.path.basename(po))[0]
        for msgid, msgstr in parse_po(po):
            if msgid:
                check_shown(po, msgid)
                check_shown(po, msgstr)
                shown += [msgid, msgstr]
        mo = os.path.join(root, "locale", lang, "LC_MESSAGES", DOMAIN + ".mo")
        os.makedirs(os.path.dirname(mo), exist_ok=True)
        subprocess.run(["msgfmt", "--check", "-o", mo + ".tmp", po], check=True)
        os.replace(mo + ".tmp", mo)

    shown += world_texts(root)

    # Glyphs: printable ASCII, Latin-1, typographic extras, then anything else
    # a shown text holds, each once.
    chars = [chr(c) for c in range(0x20, 0x7f)]
    chars += [chr(c) for c in range(0xa1, 0x100) if c != 0xad]
    chars += list(EXTRA_CHARACTERS)
    known = set(chars)
    for t in shown:
        for c in t:
            if c not in known and ord(c) >= 0x20:
                known.add(c)
                chars.append(c)
    if len(chars) > 300:
        fail("%d characters do not fit the glyph sheet" % len(chars))
    write_file(os.path.join(data, "locale", "characters.dat"), "".join(chars).encode("utf-8"))


if __name__ == "__main__":
    main()
