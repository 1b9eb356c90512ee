"""The 62 system head images, drawn at any size from one description:
a rounded tile, shoulders, a face with a hair style, and sometimes
glasses. Head n (1 to 62) always gets the same person; the sizes of the
libraries (16, 25, 46 and 100 pixels) are drawn, not scaled."""

from raster import Canvas, mix, shade

TILES = [(170, 208, 238), (182, 224, 196), (246, 206, 170), (214, 196, 238),
         (244, 190, 196), (196, 222, 226), (236, 224, 168), (204, 210, 222)]
SKINS = [(250, 222, 196), (234, 194, 154), (190, 142, 106)]
HAIRS = [(44, 38, 36), (98, 64, 42), (152, 76, 42), (222, 184, 108), (168, 168, 176)]
SHIRTS = [(58, 110, 170), (60, 140, 100), (180, 90, 60), (110, 80, 160), (70, 70, 84), (190, 150, 50)]
STYLES = ['short', 'long', 'bun', 'flat', 'cap']


def describe(n):
    """The look of head n."""
    k = (n - 1) % 62
    return {
        'tile': TILES[(k * 5) % len(TILES)],
        'skin': SKINS[k % 3],
        'hair': HAIRS[(k * 3 + k // 5) % len(HAIRS)],
        'shirt': SHIRTS[(k + k // 6) % len(SHIRTS)],
        'style': STYLES[(k // 3) % len(STYLES)],
        'glasses': k % 7 == 3,
        'smile': k % 4 != 1,
    }


def head(n, size):
    d = describe(n)
    s = float(size)
    c = Canvas(size, size, d['tile'])
    c.round_rect(0, 0, s, s, 0.14 * s, d['tile'])
    c.rect(0, int(0.9 * s), size, size, d['tile'])

    def P(v):
        return v * s

    skin, hair = d['skin'], d['hair']
    c.ellipse(P(0.5), P(1.06), P(0.42), P(0.32), d['shirt'])
    c.round_rect(P(0.43), P(0.58), P(0.57), P(0.82), P(0.05), shade(skin, -0.12))
    if d['style'] == 'long':
        c.round_rect(P(0.24), P(0.2), P(0.76), P(0.78), P(0.2), hair)
    if d['style'] == 'bun':
        c.circle(P(0.5), P(0.14), P(0.1), hair)
    c.circle(P(0.28), P(0.47), P(0.05), skin)
    c.circle(P(0.72), P(0.47), P(0.05), skin)
    c.ellipse(P(0.5), P(0.45), P(0.22), P(0.25), skin)
    if d['style'] in ('short', 'long', 'bun'):
        c.ellipse(P(0.5), P(0.27), P(0.235), P(0.13), hair)
        c.ellipse(P(0.38), P(0.31), P(0.11), P(0.07), hair)
    elif d['style'] == 'flat':
        c.round_rect(P(0.27), P(0.15), P(0.73), P(0.33), P(0.06), hair)
    else:
        cap = mix(d['shirt'], (255, 255, 255), 0.15)
        c.ellipse(P(0.5), P(0.27), P(0.25), P(0.14), cap)
        c.round_rect(P(0.26), P(0.28), P(0.8), P(0.33), P(0.025), shade(cap, -0.2))
    eye = (40, 44, 52)
    c.circle(P(0.415), P(0.46), max(0.6, P(0.026)), eye)
    c.circle(P(0.585), P(0.46), max(0.6, P(0.026)), eye)
    if d['glasses']:
        rim = (60, 60, 70)
        c.ring(P(0.415), P(0.46), P(0.06), max(0.8, P(0.014)), rim)
        c.ring(P(0.585), P(0.46), P(0.06), max(0.8, P(0.014)), rim)
        c.line(P(0.475), P(0.455), P(0.525), P(0.455), max(0.8, P(0.014)), rim)
    mouth = (170, 80, 80)
    if d['smile']:
        c.arc(P(0.5), P(0.5), P(0.09), 35, 145, max(0.8, P(0.022)), mouth)
    else:
        c.line(P(0.45), P(0.6), P(0.55), P(0.6), max(0.8, P(0.022)), mouth)
    if size >= 25:
        blush = mix(skin, (240, 130, 130), 0.35)
        c.circle(P(0.37), P(0.55), P(0.035), blush)
        c.circle(P(0.63), P(0.55), P(0.035), blush)
    return c


def channel_icon(k, size, special=False):
    """A tile with a headset: the icons of voice channels."""
    colours = [(76, 142, 212), (70, 168, 120), (214, 128, 60), (150, 100, 200), (200, 80, 100),
               (60, 160, 170), (180, 160, 60), (110, 120, 140), (90, 110, 200), (200, 100, 160)]
    base = colours[k % len(colours)]
    if special:
        base = shade(base, -0.2)
    s = float(size)
    c = Canvas(size, size, (255, 255, 255))
    c.round_rect(0, 0, s, s, 0.18 * s, base)
    white = (255, 255, 255)
    c.arc(0.5 * s, 0.52 * s, 0.26 * s, 180, 360, max(1.0, 0.07 * s), white)
    c.round_rect(0.2 * s, 0.5 * s, 0.34 * s, 0.74 * s, 0.05 * s, white)
    c.round_rect(0.66 * s, 0.5 * s, 0.8 * s, 0.74 * s, 0.05 * s, white)
    if special:
        c.circle(0.5 * s, 0.3 * s, 0.07 * s, (255, 220, 90))
    return c.flatten((255, 255, 255))


def game_icon(size):
    """The default game icon: a game pad on a tile."""
    s = float(size)
    c = Canvas(size, size, (255, 255, 255))
    c.round_rect(0, 0, s, s, 0.18 * s, (96, 110, 132))
    pad = (236, 240, 246)
    c.round_rect(0.14 * s, 0.34 * s, 0.86 * s, 0.7 * s, 0.16 * s, pad)
    dark = (70, 80, 96)
    c.rect(int(0.26 * s), int(0.49 * s), max(int(0.26 * s) + 1, int(0.42 * s)), max(int(0.49 * s) + 1, int(0.55 * s)), dark)
    c.rect(int(0.31 * s), int(0.44 * s), max(int(0.31 * s) + 1, int(0.37 * s)), max(int(0.44 * s) + 1, int(0.6 * s)), dark)
    c.circle(0.66 * s, 0.47 * s, 0.045 * s, (220, 80, 80))
    c.circle(0.74 * s, 0.56 * s, 0.045 * s, (70, 140, 220))
    return c.flatten((255, 255, 255))


# The presence marks of a strip, in strip order: 0 (state 5), 1 busy,
# 2 away, 3 (state 3), 4 invisible, 5 and 6 unused, 7 (state kinds 8, 9).
MARKS = [('dot', (64, 190, 90)), ('bar', (222, 60, 52)), ('clock', (240, 160, 30)), ('dot', (60, 140, 230)),
         ('ring', (150, 156, 166)), (None, None), (None, None), ('dot', (150, 90, 210))]


def state_marks(size):
    """The strip of presence marks, size x size each, side by side on black,
    the colour the head builders leave out."""
    strip = Canvas(size * len(MARKS), size, (0, 0, 0), 0)
    s = float(size)
    white = (255, 255, 255)
    for k, (kind, colour) in enumerate(MARKS):
        if kind is None:
            continue
        x = k * size
        cx, cy, r = x + s / 2, s / 2, s / 2 - 0.3
        strip.circle(cx, cy, r, white)
        if kind == 'ring':
            strip.ring(cx, cy, r - max(1.0, s / 6), max(1.0, s / 6), colour)
            continue
        strip.circle(cx, cy, r - max(0.8, s / 10), colour)
        if kind == 'bar':
            strip.rect(int(round(x + s * 0.25)), int(round(s * 0.42)), int(round(x + s * 0.75)), int(round(s * 0.58)) + 1, white)
        elif kind == 'clock':
            w = max(1.0, s / 8)
            strip.line(cx, cy, cx, cy - r * 0.55, w, white)
            strip.line(cx, cy, cx + r * 0.45, cy, w, white)
    return strip.keyed((0, 0, 0))
