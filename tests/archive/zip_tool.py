"""Reads and writes archives for the archive tests with Python's own zip
module, independent of the program's libzip code.

  zip_tool.py read <archive>
      prints a JSON description: comment, entries in order (name, method,
      size, stored size, crc, contents of small text entries) and whether
      every CRC checks out.
  zip_tool.py make <kind> <archive> <shop.mdb> <template>
      writes an archive of the given kind (see KINDS) from these files.
  zip_tool.py extract <archive> <folder>
      writes every entry into the folder under its base name.
"""
import json
import os
import stat
import struct
import sys
import zipfile


def read(path):
    with zipfile.ZipFile(path) as z:
        entries = []
        for info in z.infolist():
            data = z.read(info)
            entry = {
                "name": info.filename,
                "method": "stored" if info.compress_type == zipfile.ZIP_STORED else "deflated",
                "size": info.file_size,
                "compressed": info.compress_size,
                "crc": info.CRC,
                "date": "%04d-%02d-%02dT%02d:%02d:%02d" % info.date_time,
            }
            if info.filename.endswith(".txt"):
                entry["text"] = data.decode("utf-8")
            entries.append(entry)
        bad = z.testzip()
        print(json.dumps({"comment": z.comment.decode("utf-8"), "entries": entries, "ok": bad is None}))


def add(z, name, data, method=zipfile.ZIP_DEFLATED, attr=None):
    info = zipfile.ZipInfo(name, date_time=(2026, 12, 1, 10, 0, 0))
    info.compress_type = method
    if attr is not None:
        info.create_system = 3  # unix
        info.external_attr = attr << 16
    z.writestr(info, data)


def patch_size(path, name, size):
    """Declares `size` as the uncompressed size of `name` in both headers."""
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(name)
    raw = bytearray(open(path, "rb").read())
    struct.pack_into("<I", raw, info.header_offset + 22, size)
    pos = 0
    while True:
        pos = raw.find(b"PK\x01\x02", pos)
        if pos < 0:
            break
        name_len = struct.unpack_from("<H", raw, pos + 28)[0]
        if raw[pos + 46:pos + 46 + name_len] == name.encode():
            struct.pack_into("<I", raw, pos + 24, size)
        pos += 4
    open(path, "wb").write(bytes(raw))


def make(kind, path, db_path, template_path):
    db = open(db_path, "rb").read()
    template = open(template_path, "rb").read()
    if kind == "empty":
        open(path, "wb").close()
        return
    if kind == "not a zip":
        open(path, "wb").write(b"This is not an archive at all.\n" * 100)
        return
    with zipfile.ZipFile(path, "w") as z:
        z.comment = b"Service bases"
        if kind == "plain":
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "serv_order.html", template)
        elif kind == "in a folder":
            add(z, "Velmora Quillmar Database/shop.mdb", db, zipfile.ZIP_STORED)
        elif kind == "dot-dot":
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "../serv_order.html", template)
        elif kind == "absolute":
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "/tmp/serv_order.html", template)
        elif kind == "backslash":
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "data\\serv_order.html", template)
        elif kind == "duplicate":
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
        elif kind == "symbolic link":
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "logo.jpg", b"/etc/passwd", zipfile.ZIP_STORED, stat.S_IFLNK | 0o777)
        elif kind == "unknown name":
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "autorun.sh", b"#!/bin/sh\nrm -rf ~\n")
        elif kind in ("size lie", "bit flip", "truncated"):
            add(z, "shop.mdb", db, zipfile.ZIP_STORED)
            add(z, "serv_order.html", template * 50)
        else:
            raise SystemExit("unknown kind " + kind)
    if kind == "size lie":
        patch_size(path, "serv_order.html", 100)
    elif kind == "bit flip":
        raw = bytearray(open(path, "rb").read())
        raw[len(db) // 2] ^= 0x10  # inside the stored database
        open(path, "wb").write(bytes(raw))
    elif kind == "truncated":
        raw = open(path, "rb").read()
        open(path, "wb").write(raw[: len(raw) // 2])


def extract(path, folder):
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            with open(os.path.join(folder, os.path.basename(info.filename)), "wb") as out:
                out.write(z.read(info))


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    elif sys.argv[1] == "extract":
        extract(sys.argv[2], sys.argv[3])
    else:
        make(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
