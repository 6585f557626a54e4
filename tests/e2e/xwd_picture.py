"""Reads a screenshot in xwd's format (24 or 32 bits a pixel, TrueColor) and reports colours.

Usage: xwd_picture.py SHOT.xwd [--png OUT.png] RRGGBB...  ->  prints "RRGGBB=count" for each
colour asked for, on one line. With --png the picture is also written as a PNG file.
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32) or masks != (0xFF0000, 0xFF00, 0xFF):
        sys.exit("xwd_picture.py: only 24-bit TrueColor screenshots are read")
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rows.append([int.from_bytes(line[x:x + step], order) & 0xFFFFFF
                     for x in range(0, width * step, step)])
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + b"".join(p.to_bytes(3, "big") for p in row) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
    open(path, "wb").write(png)


args = sys.argv[1:]
shot = args.pop(0)
png = None
if args and args[0] == "--png":
    png = args[1]
    args = args[2:]
width, height, rows = read_xwd(shot)
if png:
    write_png(png, width, height, rows)
counts = {int(c, 16): 0 for c in args}
for row in rows:
    for p in row:
        if p in counts:
            counts[p] += 1
print(" ".join("%06x=%d" % (c, n) for c, n in counts.items()))
