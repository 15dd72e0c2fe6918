#!/usr/bin/python3
"""Writes a copy of a TrueType font under a face name of its own.

The font tests install a font and take it away again. A face the system already has (Wine loads
the machine's fonts through fontconfig) may be passed over by the font loader as a duplicate, so
the tests use a face that nothing else has. DejaVu's licence asks a changed font to be renamed.

Usage: make_test_font.py SOURCE.ttf TARGET.ttf "Face Name"
"""
import sys

from fontTools.ttLib import TTFont

source, target, face = sys.argv[1:4]
font = TTFont(source)
names = {1: face, 3: face, 4: face, 6: face.replace(" ", ""), 16: face}
for record in font["name"].names:
    if record.nameID in names:
        record.string = names[record.nameID]
font.save(target)
