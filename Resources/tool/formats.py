"""Writers of the picture files the resource scripts name: BMP, ICO, CUR
and (animated) GIF."""

import struct


def _rows_bottom_up(canvas):
    return range(canvas.height - 1, -1, -1)


def bmp(canvas, bits=24):
    """A Windows bitmap file, 24 or 32 bits per pixel (alpha kept at 32)."""
    stride = ((canvas.width * bits + 31) // 32) * 4
    data = bytearray()
    for y in _rows_bottom_up(canvas):
        row = bytearray()
        for p in canvas.px[y]:
            row += bytes((p[2], p[1], p[0]))
            if bits == 32:
                row.append(p[3])
        row += b'\0' * (stride - len(row))
        data += row
    header = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    return struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset) + header + bytes(data)


def _icon_image(canvas):
    xor = bytearray()
    for y in _rows_bottom_up(canvas):
        for p in canvas.px[y]:
            xor += bytes((p[2], p[1], p[0], p[3]))
    mask_stride = ((canvas.width + 31) // 32) * 4
    mask = bytearray()
    for y in _rows_bottom_up(canvas):
        row = bytearray(mask_stride)
        for x, p in enumerate(canvas.px[y]):
            if p[3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico(canvas):
    image = _icon_image(canvas)
    entry = struct.pack('<BBBBHHII', canvas.width % 256, canvas.height % 256, 0, 0, 1, 32, len(image), 22)
    return struct.pack('<HHH', 0, 1, 1) + entry + image


def cur(canvas, hot_x, hot_y):
    image = _icon_image(canvas)
    entry = struct.pack('<BBBBHHII', canvas.width % 256, canvas.height % 256, 0, 0, hot_x, hot_y, len(image), 22)
    return struct.pack('<HHH', 0, 2, 1) + entry + image


# -- GIF -------------------------------------------------------------------

def _palette(frame):
    """Colour table and indexes of one frame; index 0 is transparent."""
    opaque = [tuple(p[:3]) for row in frame.px for p in row if p[3] >= 128]
    distinct = sorted(set(opaque))
    if len(distinct) <= 255:
        table = [(0, 0, 0)] + distinct
        lookup = {c: i + 1 for i, c in enumerate(distinct)}
    else:
        cells = {}
        for c in opaque:
            k = (c[0] >> 3, c[1] >> 3, c[2] >> 3)
            n, r, g, b = cells.get(k, (0, 0, 0, 0))
            cells[k] = (n + 1, r + c[0], g + c[1], b + c[2])
        top = sorted(cells.items(), key=lambda kv: -kv[1][0])[:255]
        table = [(0, 0, 0)] + [(r // n, g // n, b // n) for _, (n, r, g, b) in top]
        lookup = {}
        for c in distinct:
            lookup[c] = min(range(1, len(table)),
                            key=lambda i: sum((table[i][j] - c[j]) ** 2 for j in range(3)))
    indexes = [lookup[tuple(p[:3])] if p[3] >= 128 else 0 for row in frame.px for p in row]
    return table, indexes


def _lzw(indexes):
    out = bytearray([8])
    block = bytearray()
    acc = 0
    nbits = 0

    def put(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            block.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
            if len(block) == 255:
                out.append(255)
                out.extend(block)
                block.clear()

    clear, end = 256, 257
    table = {}
    nxt, size = 258, 9
    put(clear, size)
    prefix = indexes[0]
    for k in indexes[1:]:
        key = (prefix << 8) | k
        code = table.get(key)
        if code is not None:
            prefix = code
            continue
        put(prefix, size)
        if nxt < 4096:
            table[key] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            put(clear, size)
            table.clear()
            nxt, size = 258, 9
        prefix = k
    put(prefix, size)
    put(end, size)
    if nbits:
        block.append(acc & 0xFF)
    if block:
        out.append(len(block))
        out.extend(block)
    out.append(0)
    return bytes(out)


def gif(frames, delays):
    """An animated GIF of equally sized frames; delays in hundredths."""
    w, h = frames[0].width, frames[0].height
    out = bytearray(b'GIF89a')
    out += struct.pack('<HHBBB', w, h, 0x70, 0, 0)
    if len(frames) > 1:
        out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'
    for frame, delay in zip(frames, delays):
        table, indexes = _palette(frame)
        # Disposal 2: each frame starts from the background, so transparent
        # parts never keep the previous frame.
        out += struct.pack('<BBBBHBB', 0x21, 0xF9, 4, (2 << 2) | 1, delay, 0, 0)
        out += struct.pack('<BHHHHB', 0x2C, 0, 0, w, h, 0x87)
        for i in range(256):
            out += bytes(table[i] if i < len(table) else (0, 0, 0))
        out += _lzw(indexes)
    out.append(0x3B)
    return bytes(out)


def png(canvas):
    """A PNG of the canvas (RGBA); used for contact sheets to look at."""
    import zlib
    raw = bytearray()
    for row in canvas.px:
        raw.append(0)
        for p in row:
            raw += bytes(p)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack('>IIBBBBB', canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
