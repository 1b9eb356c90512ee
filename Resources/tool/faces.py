"""The system faces: three families of small animated pictures, each face
one of sixteen expressions in one of the family's colours, with a second
frame that blinks or moves; and the special animations and still icons."""

import math

from raster import Canvas, mix, shade

SIZE = 24
EXPRESSIONS = ['smile', 'grin', 'laugh', 'wink', 'surprised', 'sad', 'angry', 'cool',
               'cry', 'love', 'sleepy', 'tongue', 'shy', 'sweat', 'neutral', 'kiss']
FAMILY_COLOURS = [
    [(255, 214, 64), (255, 186, 72), (250, 200, 110), (246, 220, 90), (255, 198, 96), (240, 206, 60)],
    [(120, 190, 244), (100, 170, 236), (140, 200, 240), (110, 180, 230)],
    [(140, 210, 120), (250, 170, 90), (190, 160, 230), (240, 140, 150)],
]
INK = (70, 46, 30)

# The face table: each family's first face number and count. A face's name
# is its expression's, its "/" shortcut the name's initials with the
# family's letter before them and the copy's number after.
FAMILIES = [(0, 95), (101, 58), (200, 52)]
FAMILY_LETTERS = ['', 'v', 't']
NAMES = {'smile': ('微笑', 'wx'), 'grin': ('呲牙', 'cy'), 'laugh': ('大笑', 'dx'), 'wink': ('眨眼', 'zy'),
         'surprised': ('惊讶', 'jy'), 'sad': ('难过', 'ng'), 'angry': ('生气', 'sq'), 'cool': ('酷', 'ku'),
         'cry': ('大哭', 'dk'), 'love': ('喜欢', 'xh'), 'sleepy': ('困', 'kun'), 'tongue': ('调皮', 'tp'),
         'shy': ('害羞', 'hx'), 'sweat': ('流汗', 'lh'), 'neutral': ('发呆', 'fd'), 'kiss': ('亲亲', 'qq')}


def face_texts(family, number):
    """The name and the "/" shortcut of face `number` of a family."""
    kind = EXPRESSIONS[number % len(EXPRESSIONS)]
    copy = (number - FAMILIES[family][0]) // len(EXPRESSIONS)
    name, initials = NAMES[kind]
    suffix = str(copy + 1) if copy else ''
    return name + suffix, '/' + FAMILY_LETTERS[family] + initials + suffix


def animation_face_xml():
    """data\\animationface.xml: the three families at 24 x 24, two texts a
    face (its name, then its shortcut)."""
    lines = ['<?xml version="1.0" encoding="gb2312"?>', '<AnimationFace>']
    shortcuts = set()
    for family, (base, count) in enumerate(FAMILIES):
        lines.append('  <Faces base="%d" num="%d" facewidth="%d" faceheight="%d">' % (base, count, SIZE, SIZE))
        for n in range(base, base + count):
            name, shortcut = face_texts(family, n)
            assert shortcut not in shortcuts, shortcut
            shortcuts.add(shortcut)
            lines.append('    <Face transstr="%s" faceid="%d"/>' % (name, n))
            lines.append('    <Face transstr="%s" faceid="%d"/>' % (shortcut, n))
        lines.append('  </Faces>')
    lines.append('</AnimationFace>')
    return '\r\n'.join(lines) + '\r\n'


def _eyes(c, kind, blink, s):
    lx, rx, y = 8.5 * s, 15.5 * s, 10.0 * s
    if blink or kind in ('laugh', 'sleepy'):
        c.arc(lx, y + 0.5 * s, 2.0 * s, 200, 340, 1.2 * s, INK)
        c.arc(rx, y + 0.5 * s, 2.0 * s, 200, 340, 1.2 * s, INK)
        return
    if kind == 'wink':
        c.circle(lx, y, 1.5 * s, INK)
        c.arc(rx, y + 0.5 * s, 2.0 * s, 200, 340, 1.2 * s, INK)
        return
    if kind == 'love':
        for x in (lx, rx):
            c.circle(x - 0.9 * s, y - 0.4 * s, 1.2 * s, (220, 40, 60))
            c.circle(x + 0.9 * s, y - 0.4 * s, 1.2 * s, (220, 40, 60))
            c.polygon([(x - 2.0 * s, y), (x + 2.0 * s, y), (x, y + 2.4 * s)], (220, 40, 60))
        return
    if kind == 'cool':
        c.round_rect(5 * s, 8 * s, 11.5 * s, 12.5 * s, 1.5 * s, (30, 30, 40))
        c.round_rect(12.5 * s, 8 * s, 19 * s, 12.5 * s, 1.5 * s, (30, 30, 40))
        c.line(11 * s, 9 * s, 13 * s, 9 * s, 1.0 * s, (30, 30, 40))
        return
    r = 1.9 * s if kind == 'surprised' else 1.5 * s
    c.circle(lx, y, r, INK)
    c.circle(rx, y, r, INK)
    c.circle(lx + 0.5 * s, y - 0.5 * s, 0.5 * s, (255, 255, 255))
    c.circle(rx + 0.5 * s, y - 0.5 * s, 0.5 * s, (255, 255, 255))
    if kind == 'angry':
        c.line(6 * s, 6.5 * s, 10.5 * s, 8 * s, 1.2 * s, INK)
        c.line(18 * s, 6.5 * s, 13.5 * s, 8 * s, 1.2 * s, INK)


def _mouth(c, kind, alt, s):
    cx = 12 * s
    if kind in ('smile', 'wink', 'cool', 'love', 'shy', 'sweat'):
        c.arc(cx, 12.5 * s, 4.5 * s + (0.5 * s if alt else 0), 30, 150, 1.3 * s, INK)
    elif kind in ('grin', 'laugh'):
        h = 5.5 * s if alt else 4.5 * s
        c.shape(lambda x, y: max(math.hypot(x - cx, y - 14 * s) - h, 14 * s - y), INK)
        c.shape(lambda x, y: max(math.hypot(x - cx, y - 14 * s) - h + 1.2 * s, 14 * s - y, y - 16 * s), (255, 255, 255))
    elif kind == 'surprised':
        r = 2.6 * s if alt else 2.0 * s
        c.circle(cx, 17 * s, r, INK)
    elif kind in ('sad', 'cry'):
        c.arc(cx, 20.5 * s, 4.0 * s, 215, 325, 1.3 * s, INK)
    elif kind == 'angry':
        c.line(8.5 * s, 18 * s, 15.5 * s, 17 * s if alt else 18 * s, 1.4 * s, INK)
    elif kind == 'tongue':
        c.arc(cx, 12.5 * s, 4.5 * s, 30, 150, 1.3 * s, INK)
        c.round_rect(11 * s, 16 * s, 14.5 * s, (20.5 if alt else 19.5) * s, 1.6 * s, (236, 96, 110))
    elif kind == 'kiss':
        x = cx + (0.8 * s if alt else 0)
        c.arc(x, 16 * s, 1.4 * s, 270, 90, 1.1 * s, INK)
        c.arc(x, 18.6 * s, 1.4 * s, 270, 90, 1.1 * s, INK)
    elif kind == 'sleepy':
        c.circle(cx, 17.5 * s, 1.3 * s, INK)
    else:
        c.line(8.5 * s, 17 * s, 15.5 * s, 17 * s, 1.3 * s, INK)


def _extras(c, kind, alt, s):
    if kind in ('shy', 'love', 'kiss'):
        blush = (244, 130, 130)
        c.ellipse(6 * s, 14 * s, 1.8 * s, 1.1 * s, blush)
        c.ellipse(18 * s, 14 * s, 1.8 * s, 1.1 * s, blush)
    if kind == 'cry':
        y = (14 if alt else 12.5) * s
        c.ellipse(7 * s, y, 1.1 * s, 1.8 * s, (80, 160, 240))
    if kind == 'sweat':
        y = (6 if alt else 5) * s
        c.polygon([(18.5 * s, y - 2 * s), (17 * s, y + 1 * s), (20 * s, y + 1 * s)], (90, 170, 240))
        c.circle(18.5 * s, y + 1.2 * s, 1.5 * s, (90, 170, 240))
    if kind == 'sleepy' and alt:
        c.line(17 * s, 3 * s, 20 * s, 3 * s, 0.9 * s, (60, 90, 160))
        c.line(20 * s, 3 * s, 17 * s, 6 * s, 0.9 * s, (60, 90, 160))
        c.line(17 * s, 6 * s, 20 * s, 6 * s, 0.9 * s, (60, 90, 160))


def face_frame(family, number, frame, size=SIZE):
    """Frame 0 or 1 of face `number` of family 0, 1 or 2."""
    kind = EXPRESSIONS[number % len(EXPRESSIONS)]
    colours = FAMILY_COLOURS[family]
    colour = colours[(number // len(EXPRESSIONS)) % len(colours)]
    if kind == 'angry':
        colour = mix(colour, (240, 90, 60), 0.45)
    s = size / 24.0
    c = Canvas(size, size, (0, 0, 0), 0)
    bounce = 0.6 * s if frame == 1 and kind in ('laugh', 'grin') else 0
    rim = shade(colour, -0.35)
    if family == 2:
        c.round_rect(1 * s, 1 * s + bounce, 23 * s, 23 * s, 6 * s, rim)
        c.round_rect(2 * s, 2 * s + bounce, 22 * s, 22 * s, 5 * s, colour)
    else:
        if family == 1:
            c.circle(4.5 * s, 5 * s + bounce, 3.2 * s, rim)
            c.circle(19.5 * s, 5 * s + bounce, 3.2 * s, rim)
        c.circle(12 * s, 12.5 * s + bounce, 10.8 * s, rim)
        c.circle(12 * s, 12.5 * s + bounce, 9.8 * s, colour)
        c.ellipse(9 * s, 7.5 * s + bounce, 3.5 * s, 2 * s, mix(colour, (255, 255, 255), 0.5))
    blink = frame == 1 and kind in ('smile', 'surprised', 'sad', 'neutral', 'tongue', 'shy', 'sweat', 'kiss')
    _eyes(c, kind, blink, s)
    _mouth(c, kind, frame == 1, s)
    _extras(c, kind, frame == 1, s)
    return c


def waiting_frames():
    """A ring of dots with one bright dot going round: a picture on its way."""
    frames = []
    for step in range(8):
        c = Canvas(SIZE, SIZE, (0, 0, 0), 0)
        for i in range(8):
            a = math.radians(i * 45 - 90)
            bright = (i - step) % 8
            colour = mix((60, 130, 210), (210, 226, 242), min(bright, 4) / 4)
            c.circle(12 + 8 * math.cos(a), 12 + 8 * math.sin(a), 2.1, colour)
        frames.append(c)
    return frames


def broken_picture(size=SIZE):
    """A grey picture with a torn corner: a picture that is not available."""
    s = size / 24.0
    c = Canvas(size, size, (0, 0, 0), 0)
    c.round_rect(2 * s, 3 * s, 22 * s, 21 * s, 2 * s, (150, 156, 164))
    c.round_rect(3 * s, 4 * s, 21 * s, 20 * s, 1.5 * s, (236, 238, 242))
    c.polygon([(4 * s, 18 * s), (10 * s, 11 * s), (14 * s, 15 * s), (17 * s, 12 * s), (20 * s, 18 * s)], (150, 176, 200))
    c.circle(16 * s, 8 * s, 1.8 * s, (240, 190, 80))
    c.line(13 * s, 3 * s, 9 * s, 21 * s, 1.6 * s, (200, 60, 60))
    return c


def sparkle_frames(k):
    frames = []
    base = [(90, 150, 230), (240, 160, 60), (120, 190, 100), (210, 100, 170)][k % 4]
    for step in range(2):
        c = Canvas(SIZE, SIZE, (0, 0, 0), 0)
        r = 8 if step == 0 else 10
        c.polygon([(12, 12 - r), (14, 10), (12 + r, 12), (14, 14), (12, 12 + r), (10, 14), (12 - r, 12), (10, 10)], base)
        frames.append(c)
    return frames


def lock_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.arc(8, 7, 3.5, 180, 360, 1.6, (110, 118, 130))
    c.rect(4, 7, 5, 9, (110, 118, 130))
    c.rect(11, 7, 12, 9, (110, 118, 130))
    c.round_rect(3, 8, 13, 15, 1.5, (214, 168, 58))
    c.rect(7, 10, 9, 13, (120, 86, 20))
    return c


def crown_icon():
    """The mark a flock creator's lines start with: a golden crown."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    edge, gold, light = (150, 96, 10), (238, 176, 32), (255, 222, 110)
    points = [(1.5, 5), (5, 8.5), (8, 2.5), (11, 8.5), (14.5, 5), (13, 13.5), (3, 13.5)]
    c.polygon(points, edge)
    c.polygon([(2.8, 6.8), (5.2, 9.8), (8, 4.6), (10.8, 9.8), (13.2, 6.8), (12.1, 12.5), (3.9, 12.5)], gold)
    c.rect(4, 11, 12, 12, light)
    for x, y in ((1.5, 4.6), (8, 2.2), (14.5, 4.6)):
        c.circle(x, y, 1.3, edge)
    return c


def star_icon():
    """The mark a flock administrator's lines start with: a blue star."""
    import math
    c = Canvas(16, 16, (0, 0, 0), 0)

    def star(r_out, r_in):
        pts = []
        for i in range(10):
            r = r_out if i % 2 == 0 else r_in
            a = math.pi / 2 + i * math.pi / 5
            pts.append((8 + r * math.cos(a), 8.6 - r * math.sin(a)))
        return pts
    c.polygon(star(7.6, 3.3), (30, 84, 160))
    c.polygon(star(6.2, 2.6), (70, 140, 222))
    return c


def notice_icon(k):
    """A round mark with an 'i', in one of a few colours."""
    colours = [(60, 130, 210), (70, 160, 100), (220, 140, 40), (200, 70, 70)]
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 8, 7, colours[k % len(colours)])
    c.rect(7, 7, 9, 12, (255, 255, 255))
    c.rect(7, 4, 9, 6, (255, 255, 255))
    return c


def picker_tab(state):
    """A tab of the face picker's strip, 'normal' (also the strip's band),
    'hover' or 'selected'; the picker stretches it to the tab's width."""
    w, h = 40, 23
    top, bottom = {'normal': ((226, 239, 252), (196, 222, 247)), 'hover': ((244, 250, 255), (214, 234, 252)),
                   'selected': ((255, 255, 255), (231, 243, 255))}[state]
    c = Canvas(w, h, (0, 0, 0))
    c.vgradient(0, 0, w, h, top, bottom)
    if state != 'normal':
        edge = (127, 175, 224)
        c.rect(0, 0, w, 1, edge)
        c.rect(0, 0, 1, h, edge)
        c.rect(w - 1, 0, w, h, edge)
    return c
