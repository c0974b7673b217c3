#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk) target and working folder, one per line:
    target=C:\\...\\Tesmir.exe
    workdir=C:\\...
usage: read_lnk.py FILE.lnk
Reads the Shell Link format's LinkInfo (the local base path) and its string data."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = 0x1, 0x2, 0x4, 0x8, 0x10
HAS_ARGUMENTS, HAS_ICON, IS_UNICODE = 0x20, 0x40, 0x80


def c_string(data, at, encoding="mbcs"):
    end = data.index(b"\0", at)
    return data[at:end].decode("gbk" if encoding == "mbcs" else encoding, errors="replace")


def utf16_string(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def read(path):
    data = open(path, "rb").read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError(f"{path}: not a shortcut file")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags = struct.unpack_from("<III", data, at)
        local_base = struct.unpack_from("<I", data, at + 16)[0]
        suffix = struct.unpack_from("<I", data, at + 24)[0]
        if info_flags & 1:
            if header_size >= 0x24:
                local_base_u, suffix_u = struct.unpack_from("<II", data, at + 28)
                target = utf16_string(data, at + local_base_u) + utf16_string(data, at + suffix_u)
            else:
                target = c_string(data, at + local_base) + c_string(data, at + suffix)
        at += size
    strings = {}
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative"), (HAS_WORKING_DIR, "workdir"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            if flags & IS_UNICODE:
                strings[name] = data[at:at + 2 * count].decode("utf-16-le")
                at += 2 * count
            else:
                strings[name] = data[at:at + count].decode("gbk", errors="replace")
                at += count
    return target, {k: v.rstrip("\0") for k, v in strings.items()}


def main():
    target, strings = read(sys.argv[1])
    print(f"target={target}")
    print(f"workdir={strings.get('workdir', '')}")
    print(f"arguments={strings.get('arguments', '')}")


if __name__ == "__main__":
    main()
