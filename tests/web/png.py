"""PNG files read into rows of RGB pixels (8-bit RGB, RGBA or palette, not interlaced), for
comparing pictures in the web page's tests."""
import struct
import zlib


def read_png(data):
    """(width, height, pixels): pixels a list of (r, g, b) tuples, row by row."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if interlace or colour not in (2, 3, 6) or (depth != 8 and colour != 3):
        raise ValueError(f"PNG form not read here: depth {depth}, colour type {colour}")
    channels = {2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = (width * channels * depth + 7) // 8
    step = max(1, channels * depth // 8)  # bytes a filter looks back
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        for x in range(width):
            if colour == 3:
                bit = x * depth
                index = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                pixels.append(palette[index])
            else:
                pixels.append(tuple(line[x * channels:x * channels + 3]))
    return width, height, pixels


def first_differences(a, b, limit=5):
    """Where two pictures differ: a few lines naming the pixels, empty when they are the same."""
    (wa, ha, pa), (wb, hb, pb) = a, b
    if (wa, ha) != (wb, hb):
        return [f"sizes differ: {wa}x{ha} against {wb}x{hb}"]
    out = []
    for i, (p, q) in enumerate(zip(pa, pb)):
        if p != q:
            out.append(f"pixel ({i % wa}, {i // wa}): {p} against {q}")
            if len(out) == limit:
                break
    return out
