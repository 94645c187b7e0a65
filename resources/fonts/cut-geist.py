#!/usr/bin/python3
"""Builds the Geist faces the app ships, from the npm package `geist`.

Qt 6.4 registers only the default instance of a variable font, so every
weight the views use needs a static face. The package has static faces for
400, 500, 600 and 700; 450 and 550 are cut here from its variable font.

Qt 6.4 sets no OpenType features either, so digits come in their varying
widths. Running times and phone numbers need digits of one width: for 400
and 550 a face is cut whose digits are the tabular figures of the font's
'tnum' feature ("Geist Cijfers 400", "Geist Cijfers 550").

Usage: resources/fonts/cut-geist.py PACKAGE_DIR
  PACKAGE_DIR is the unpacked package (`npm pack geist && tar xzf geist-*.tgz`
  gives ./package). The faces and the licence are written beside this script.
Needs Debian's python3-fonttools (with brotli, for woff2).
"""
import shutil
import sys
from pathlib import Path

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

STATISCH = {400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold"}
GESNEDEN = {450: "Book", 550: "Medium550"}
CIJFERS = {400: "Regular", 550: "Medium550"}


def zet_namen(font, gewicht, stijl, familie=None):
    # One family per cut weight keeps Qt's font matching from folding a cut
    # face onto its static neighbour (fontconfig rounds 450 and 550 to the
    # nearest named weight).
    familie = familie or f"Geist {gewicht}"
    naam = font["name"]
    for rec in list(naam.names):
        if rec.nameID in (16, 17, 21, 22):
            naam.removeNames(nameID=rec.nameID)
    naam.setName(familie, 1, 3, 1, 0x409)
    naam.setName("Regular", 2, 3, 1, 0x409)
    naam.setName(f"{familie} Regular", 4, 3, 1, 0x409)
    naam.setName(f"Geist-{stijl}", 6, 3, 1, 0x409)
    naam.setName(f"Geist {stijl}; {gewicht}", 3, 3, 1, 0x409)
    naam.names = [r for r in naam.names if r.platformID == 3]
    font["OS/2"].usWeightClass = gewicht


def zet_tabelcijfers(font):
    """Maps every character the 'tnum' feature changes to its tabular glyph."""
    gsub = font["GSUB"].table
    lookups = set()
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag == "tnum":
            lookups.update(record.Feature.LookupListIndex)
    vervang = {}
    for index in sorted(lookups):
        lookup = gsub.LookupList.Lookup[index]
        for tabel in lookup.SubTable:
            if lookup.LookupType == 7:
                tabel = tabel.ExtSubTable
            vervang.update(getattr(tabel, "mapping", {}))
    if not vervang:
        sys.exit("the font has no tabular figures ('tnum')")
    for tabel in font["cmap"].tables:
        for teken, glyph in list(tabel.cmap.items()):
            if glyph in vervang:
                tabel.cmap[teken] = vervang[glyph]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    pakket = Path(sys.argv[1])
    bron = pakket / "dist" / "fonts" / "geist-sans"
    doel = Path(__file__).resolve().parent

    for gewicht, stijl in STATISCH.items():
        shutil.copyfile(bron / f"Geist-{stijl}.woff2", doel / f"Geist-{stijl}.woff2")

    for gewicht, stijl in GESNEDEN.items():
        font = TTFont(bron / "Geist-Variable.ttf")
        font = instancer.instantiateVariableFont(font, {"wght": gewicht})
        zet_namen(font, gewicht, stijl)
        font.flavor = "woff2"
        font.save(doel / f"Geist-{stijl}.woff2")

    for gewicht, stijl in CIJFERS.items():
        font = TTFont(doel / f"Geist-{stijl}.woff2")
        zet_tabelcijfers(font)
        zet_namen(font, gewicht, f"{stijl}-Cijfers", f"Geist Cijfers {gewicht}")
        font.flavor = "woff2"
        font.save(doel / f"Geist-{stijl}-Cijfers.woff2")

    shutil.copyfile(pakket / "LICENSE.txt", doel / "LICENSE-Geist.txt")


if __name__ == "__main__":
    main()
