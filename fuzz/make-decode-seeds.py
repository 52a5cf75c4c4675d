#!/usr/bin/env python3
"""Writes the seeds of the decoders added with it into fuzz/corpus-decode,
each built in its format's layout like the tests' samples. The first byte
picks the format name among the decoder's names (Decoders.h, Names)."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus-decode")


def seed(decoder, name, name_index, data):
    folder = os.path.join(HERE, decoder)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(bytes([name_index]) + data)


def utf16(text):
    return text.encode("utf-16-le")


def zip_of(members):
    local, central = b"", b""
    for name, data, deflate in members:
        packed = zlib.compress(data, 9)[2:-4] if deflate else data
        common = struct.pack("<HHHHIIIH", 20, 0x0800, 8 if deflate else 0, 0, zlib.crc32(data), len(packed),
                             len(data), len(name))
        central += struct.pack("<IH", 0x02014B50, 20) + common + struct.pack("<HHHHII", 0, 0, 0, 0, 0, len(local)) + name
        local += struct.pack("<I", 0x04034B50) + common + struct.pack("<H", 0) + name + packed
    return local + central + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(members), len(members), len(central),
                                         len(local), 0)


CLASS_ID = struct.pack("<IHH", 0x00020906, 0, 0) + bytes([0xC0, 0, 0, 0, 0, 0, 0, 0x46])


def object_descriptor():
    type_name, source = utf16("Word Document\0"), utf16("C:\\a.docx\0")
    return (struct.pack("<I", 52 + len(type_name) + len(source)) + CLASS_ID +
            struct.pack("<IiiiiIII", 1, 2540, 1270, 0, 0, 0x20, 52, 52 + len(type_name)) + type_name + source)


def suite_descriptor():
    tail = struct.pack("<H", 11) + b"Spreadsheet" + struct.pack("<H", 6) + b"Sheet1" + struct.pack("<II", 1, 2)
    return struct.pack("<I", 40 + len(tail)) + CLASS_ID + struct.pack("<Iiiii", 1, 4516, 903, 0, 0) + tail


def pickle(pairs):
    def string(text):
        units = utf16(text)
        return struct.pack("<I", len(text)) + units + b"\0" * (-len(units) % 4)
    payload = struct.pack("<I", len(pairs)) + b"".join(string(k) + string(v) for k, v in pairs)
    return struct.pack("<I", len(payload)) + payload


def firefox(pairs):
    def string(text):
        return struct.pack(">I", len(utf16(text))) + utf16(text)
    return b"".join(struct.pack(">I", 1) + string(k) + string(v) for k, v in pairs) + struct.pack(">I", 0)


def compound_file(streams, mini):
    """A version 3 compound file: the root holds a mini stream `mini` and the
    storage "Document" with the regular `streams`, sector 0 the FAT."""
    fat, sectors = [0xFFFFFFFD], []

    def chain(data):
        first = len(sectors) + 1
        for at in range(0, max(len(data), 1), 512):
            sectors.append(data[at:at + 512].ljust(512, b"\0"))
            fat.append(len(sectors) + 1)
        fat[-1] = 0xFFFFFFFE
        return first

    def record(name, kind, left, right, child, start, size):
        units = utf16(name + "\0")
        return (units.ljust(64, b"\0") + struct.pack("<HBB3I", len(units), kind, 1, left, right, child) +
                bytes(20) + bytes(16) + struct.pack("<IQ", start, size))

    none = 0xFFFFFFFF
    ids = list(range(3, 3 + len(streams)))
    entries = [record("Document", 1, 2, none, ids[0], 0xFFFFFFFE, 0)]
    for at, (name, data) in enumerate(streams):
        entries.append(record(name, 2, none, ids[at + 1] if at + 1 < len(ids) else none, none, chain(data), len(data)))
    padded = mini.ljust(-(-len(mini) // 64) * 64, b"\0")
    root = record("Root Entry", 5, none, none, 1, chain(padded), len(padded))
    entries.insert(1, record("\x01CompObj", 2, none, none, none, 0, len(mini)))
    mini_fat = chain(b"".join(struct.pack("<I", n + 1) for n in range(len(padded) // 64 - 1)) + struct.pack("<I", 0xFFFFFFFE))
    directory = chain(root + b"".join(entries))
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack("<9I", 0, 1, directory, 0, 4096, mini_fat, 1, 0xFFFFFFFE, 0) +
              struct.pack("<I", 0) + struct.pack("<I", 0xFFFFFFFF) * 108)
    fat_sector = b"".join(struct.pack("<I", n) for n in fat).ljust(512, b"\xff")
    return header + fat_sector + b"".join(sectors)


seed("compoundfile", "storage", 0, compound_file([("Alpha", bytes(range(256)) * 20), ("Beta", b"b" * 4096)],
                                                 b"\x01\0\xfe\xff" + bytes(96)))
seed("compoundfile", "small", 0, compound_file([("Contents", b"x" * 4100)], b"mini"))
seed("objectdescriptor", "ole", 0, object_descriptor())
seed("objectdescriptor", "suite", 2, suite_descriptor())
content = b'<?xml version="1.0"?><office:document-content>Gr\xc3\xbc\xc3\x9fe</office:document-content>'
seed("officezip", "deflated", 4, zip_of([(b"mimetype", b"application/vnd.oasis.opendocument.text", False),
                                         (b"content.xml", content, True)]))
seed("officezip", "stored", 0, zip_of([(b"styles.xml", b"<styles/>", False)]))
seed("webcustom", "chromium", 0, pickle([("text/x-app", '{"id":7}'), ("a/b", "c")]))
seed("webcustom", "firefox", 2, firefox([("text/x-app", '{"id":7}')]))
seed("browserurl", "moz-url", 0, utf16("https://example.org/\nExample"))
seed("browserurl", "netscape", 4, "https://example.org/\u00e4\nTitle".encode())
seed("fallback", "utf16", 0, b"\xff\xfe" + utf16("Gr\u00fc\u00dfe"))
seed("fallback", "pointer", 1, struct.pack("<Q", 0x00007F125555A0C0))
seed("fallback", "rtf", 2, b"{\\rtf1\\ansi hi}")
seed("fallback", "zip", 0, zip_of([(b"content.xml", b"<a/>", True)]))
# COMPOUND_TEXT is the text decoder's name 10: Cyrillic, Latin-1 and a UTF-8 segment.
seed("text", "compound", 10, b"\x1b-L\xbf\xe0\xd8\x1b-A\xe9\x1b%G\xe2\x82\xac\x1b%@\x1b$(B\x24\x22")
