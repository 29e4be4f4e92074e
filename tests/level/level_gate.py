#!/usr/bin/env python3
"""The toolkit headers by level: every function the host lists as newer-only
is undeclared at the older level and declared at the newer one, and a call
of an older form at the newer level is refused where the plug-in is built
(-Werror=deprecated-declarations).

usage: level_gate.py COMPILER TOOLKIT_INCLUDE_DIR LEVELS_CPP
"""
import re
import os
import subprocess
import sys
import tempfile

compiler, include, levels_cpp = sys.argv[1:4]
newer = re.findall(r'\{"(Pro\w+)", 509\}', open(levels_cpp, encoding="utf-8").read())
if len(newer) < 20:
    sys.exit(f"only {len(newer)} newer-only functions found in {levels_cpp}")

# Older forms and the header that declares them.
older = ["ProConfigoptGet", "ProFileOpen", "ProFileSave", "ProFilenameParse", "ProMdlRetrieve", "ProMdlDataGet",
         "ProMdlRename", "ProMdlCopy", "ProMdlLoad", "ProMdlBackup", "ProSolidCreate", "ProObjectwindowCreate",
         "ProOutputFileWrite", "ProParameterCreate", "ProParameterValueSet", "ProParameterValueGet",
         "ProSurfaceAppearancepropsGet", "ProSurfaceAppearancepropsSet", "ProAssemblySimprepRetrieve",
         "ProAsmcompconstraintAsmreferenceSetNoOrient", "ProAsmcompconstraintCompreferenceSetNoOrient"]
headers = ["ProAppearance.h", "ProAsmcompAssemble.h", "ProCore.h", "ProDrawing.h", "ProExport.h", "ProMdl.h",
           "ProMdlBackup.h", "ProMdlCopy.h", "ProParameter.h", "ProSimprep.h", "ProSolidCreate.h", "ProWindows.h"]


def compile(names, level, extra=()):
    src = "".join(f"#include <{h}>\n" for h in headers)
    src += "void probe() {\n" + "".join(f"    (void)&{n};\n" for n in names) + "}\n"
    with tempfile.NamedTemporaryFile("w", suffix=".cpp") as f:
        f.write(src)
        f.flush()
        r = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", f"-DPRO_TK_LEVEL={level}", "-I", include,
                            *extra, f.name], capture_output=True, text=True,
                           env={**os.environ, "LC_ALL": "C"})
    return r.returncode, r.stderr


failures = []
code, err = compile(newer, 509)
if code != 0:
    failures.append("newer forms at level 509 do not build:\n" + err)
code, err = compile(newer, 503)
for n in newer:
    if not re.search(rf"'{n}' was not declared", err):
        failures.append(f"{n} is declared at level 503")
code, err = compile(older, 503, ["-Werror=deprecated-declarations"])
if code != 0:
    failures.append("older forms at level 503 do not build:\n" + err)
code, err = compile(older, 509, ["-Werror=deprecated-declarations"])
for n in older:
    if not re.search(rf"'[^']*\b{n}\([^']*' is deprecated", err):
        failures.append(f"{n} is not refused at level 509")
for f in failures:
    print(f)
print(f"{len(newer)} newer-only and {len(older)} older forms checked; {len(failures)} faults")
sys.exit(1 if failures else 0)
