"""Minimal reader for the dBase tables that ship beside ESRI shapefiles."""

import struct


def read_dbf(path, encoding="utf-8"):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack("<I", data[4:8])[0]
    header_len, record_len = struct.unpack("<HH", data[8:12])
    fields = []
    pos = 32
    while data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b"\0")[0].decode("ascii")
        kind = chr(data[pos + 11])
        length = data[pos + 16]
        fields.append((name, kind, length))
        pos += 32
    records = []
    for i in range(count):
        off = header_len + i * record_len
        if data[off] == 0x2A:  # deleted record
            continue
        col = off + 1
        rec = {}
        for name, kind, length in fields:
            raw = data[col:col + length]
            col += length
            text = raw.decode(encoding, errors="replace").strip()
            if kind in "NF":
                try:
                    rec[name] = float(text) if text else None
                except ValueError:
                    rec[name] = None
            else:
                rec[name] = text
        records.append(rec)
    return records
