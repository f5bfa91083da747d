#!/usr/bin/env python3
"""Writes the zip fixtures of the archive reader tests into this folder.

Run from anywhere: python3 tests/data/zip/make_fixtures.py
Archives are made with Python's zipfile; the damaged and hostile ones are
then patched byte by byte. Check the sound ones with `unzip -t`.
"""
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED_TIME = (2020, 6, 15, 12, 30, 44)


def payload(n, seed):
    """Deterministic, partly compressible bytes."""
    out = bytearray()
    x = seed
    while len(out) < n:
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out += bytes([(x >> 16) & 0xFF]) * (1 + (x & 3))
    return bytes(out[:n])


def build(entries, comment=b""):
    """entries: (name, data, method) tuples; a name ending in '/' is a folder."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = method
            info.external_attr = (0o40755 << 16) | 0x10 if name.endswith("/") else 0o100644 << 16
            z.writestr(info, data)
        z.comment = comment
    return bytearray(buf.getvalue())


def headers(blob):
    """Offsets of the local and central headers, in order."""
    local, central = [], []
    i = 0
    while True:
        i = blob.find(b"PK\x03\x04", i)
        if i < 0:
            break
        local.append(i)
        i += 4
    i = 0
    while True:
        i = blob.find(b"PK\x01\x02", i)
        if i < 0:
            break
        central.append(i)
        i += 4
    return local, central


def patch16(blob, at, value):
    blob[at:at + 2] = struct.pack("<H", value)


def patch32(blob, at, value):
    blob[at:at + 4] = struct.pack("<I", value)


def write(name, blob):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bytes(blob))


HELLO = b"Hello, archive!\n"
BIG = payload(40000, 7)  # larger than the reader's 16 KB buffer

basic = build([
    ("hello.txt", HELLO, zipfile.ZIP_STORED),
    ("empty/", b"", zipfile.ZIP_STORED),
    ("dir/sub/data.bin", BIG, zipfile.ZIP_DEFLATED),
    ("win\\path.txt", b"backslash separator\n", zipfile.ZIP_DEFLATED),
    ("zero.txt", b"", zipfile.ZIP_DEFLATED),
], comment=b"fixture comment")
write("basic.zip", basic)

# A self-extractor style stub in front of the archive: offsets are not moved,
# the reader counts the stub as bytes before the archive.
write("prefixed.zip", bytearray(b"#!stub\n" * 100) + basic)

# Two archives back to back: the last end record wins.
other = build([("other.txt", b"first archive\n", zipfile.ZIP_STORED)])
write("concat.zip", other + basic)

folders = build([("a/b/", b"", zipfile.ZIP_STORED)])
write("folders.zip", folders)

# The end record lies more than 65535 bytes before the end of the file.
write("longtail.zip", folders + bytearray(b"\x00" * 70000))

# A wrong CRC in both headers: the data itself is intact.
bad = build([("good.txt", HELLO, zipfile.ZIP_STORED), ("badcrc.txt", BIG, zipfile.ZIP_DEFLATED)])
local, central = headers(bad)
crc = zlib.crc32(BIG) ^ 0x5A5A5A5A
patch32(bad, local[1] + 14, crc)
patch32(bad, central[1] + 16, crc)
write("badcrc.zip", bad)

# Compression method 12 (bzip2) in both headers.
m12 = build([("method12.bin", BIG, zipfile.ZIP_DEFLATED)])
local, central = headers(m12)
patch16(m12, local[0] + 8, 12)
patch16(m12, central[0] + 10, 12)
write("method12.zip", m12)

# The encryption flag set in both headers.
enc = build([("secret.txt", HELLO, zipfile.ZIP_STORED)])
local, central = headers(enc)
patch16(enc, local[0] + 6, 1)
patch16(enc, central[0] + 8, 1)
write("encrypted.zip", enc)

# Names that would leave the destination folder.
for fixture, name in [
    ("slip_dotdot.zip", "../evil.txt"),
    ("slip_nested.zip", "a/../../evil.txt"),
    ("slip_backslash.zip", "..\\evil.txt"),
    ("slip_absolute.zip", "/tmp/evil-absolute.txt"),
]:
    write(fixture, build([("ok.txt", HELLO, zipfile.ZIP_STORED), (name, b"evil\n", zipfile.ZIP_STORED)]))

# The data of the second entry cut short by the end of the file: the headers
# still claim the full size.
trunc = build([("hello.txt", HELLO, zipfile.ZIP_STORED), ("cut.bin", BIG, zipfile.ZIP_STORED)])
local, central = headers(trunc)
cut_from = local[1] + 30 + len("cut.bin") + 1000
directory = trunc[central[0]:]
trunc = trunc[:cut_from]
# Point the end record at the moved central directory.
delta = central[0] - cut_from
directory = bytearray(directory)
end = directory.find(b"PK\x05\x06")
offset = struct.unpack_from("<I", directory, end + 16)[0]
patch32(directory, end + 16, offset - delta)
write("truncated.zip", trunc + directory)
