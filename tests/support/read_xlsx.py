"""Prints what a test checks of a workbook: merges, then each non-empty or
styled cell with its value, bold, size 16, solid fill colour and indexed fill."""
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for rng in sorted(str(r) for r in ws.merged_cells.ranges):
    print("merged", rng)
for row in ws.iter_rows():
    for c in row:
        if type(c).__name__ == "MergedCell":
            continue
        parts = []
        if c.font is not None and c.font.b:
            parts.append("bold")
        if c.font is not None and c.font.sz == 16:
            parts.append("size16")
        fill = c.fill
        if fill is not None and fill.fill_type == "solid":
            color = fill.fgColor
            if color.type == "indexed":
                parts.append("index%d" % color.indexed)
            elif color.type == "rgb" and color.rgb not in (None, "00000000"):
                rgb = color.rgb[-6:]
                parts.append("index35" if rgb.upper() == "CCFFCC" else "fill=" + rgb.upper())
        if c.value is None and not parts:
            continue
        value = "" if c.value is None else str(c.value)
        print(c.coordinate, '"%s"' % value, *parts)
