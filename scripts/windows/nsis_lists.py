#!/usr/bin/env python3
"""Writes the installer's file lists for a staged folder: files.nsh installs every file of STAGE
into the same place under $INSTDIR, unfiles.nsh removes exactly those files and then each folder,
deepest first, only when it is empty.

    nsis_lists.py STAGE OUT_DIR
"""
import os
import sys


def main():
    stage, out = sys.argv[1], sys.argv[2]
    install, remove, folders = [], [], []
    # bin/ and lib/ keep their names; the program folder's content goes to $INSTDIR itself.
    for top, target in (("bin", "bin"), ("lib", "lib"), ("program", "")):
        root = os.path.join(stage, top)
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            rel = os.path.relpath(folder, root)
            dest = "\\".join(p for p in [target] + ([] if rel == "." else rel.split(os.sep)) if p)
            inst = "$INSTDIR" + ("\\" + dest if dest else "")
            if dest:
                folders.append(inst)
            install.append('SetOutPath "%s"' % inst)
            for name in sorted(files):
                src = os.path.abspath(os.path.join(folder, name))
                install.append('File "%s"' % src)
                remove.append('Delete "%s\\%s"' % (inst, name))
    remove += ['RMDir "%s"' % f for f in sorted(folders, key=lambda f: f.count("\\"), reverse=True)]
    with open(os.path.join(out, "files.nsh"), "w", encoding="utf-8-sig") as f:
        f.write("\n".join(install) + "\n")
    with open(os.path.join(out, "unfiles.nsh"), "w", encoding="utf-8-sig") as f:
        f.write("\n".join(remove) + "\n")


if __name__ == "__main__":
    main()
