"""Skin pictures: the nine frame parts of skinned dialogs, caption buttons,
push buttons, the resize grip and the scroll-bar cell grids.

Transparent parts are painted in the key colour RGB(250, 0, 0), except
where a caller names another key (the skin's close buttons use black).
"""

import math

from raster import Canvas, mix, shade

KEY = (250, 0, 0)
BLACK_KEY = (0, 0, 0)

# Margins of the frame: the caption strip, the bottom band and the sides.
TOP = 29
BOTTOM = 33
SIDE = 1
CORNER = 60
STRIP = 10
CUT = 3


class Theme:
    def __init__(self, caption_top, caption_bottom, border, client, band, line, accent):
        self.caption_top = caption_top
        self.caption_bottom = caption_bottom
        self.border = border
        self.client = client
        self.band = band
        self.line = line
        self.accent = accent


# Before logon (Panelset) and the default skin (Veneer): one family, the
# same client area and bottom band, the skin's caption a deeper blue.
PANELSET = Theme((124, 190, 238), (78, 152, 214), (46, 103, 158), (241, 247, 252), (226, 237, 248), (196, 216, 236), (52, 128, 196))
VENEER = Theme((92, 160, 220), (44, 108, 176), (30, 76, 126), (241, 247, 252), (226, 237, 248), (196, 216, 236), (36, 106, 178))


def _inside_region(x, y, w, h, n):
    """Whether pixel (x, y) lies inside the cut-corner region of a w x h
    window (the polygon the dialog sets as its window region)."""
    px, py = x + 0.5, y + 0.5
    pts = [(0, n), (n, 0), (w - n, 0), (w, n), (w, h - n - 1), (w - n - 1, h), (n + 1, h), (0, h - n - 1)]
    inside = False
    for i in range(len(pts)):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % len(pts)]
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def reference_frame(theme):
    """A whole dialog frame at the smallest size that holds every part."""
    w = CORNER * 2 + STRIP
    h = TOP + STRIP + BOTTOM
    c = Canvas(w, h, theme.client)
    c.vgradient(0, 0, w, TOP, theme.caption_top, theme.caption_bottom)
    c.rect(0, TOP, w, TOP + 1, shade(theme.caption_bottom, -0.15))
    c.rect(0, h - BOTTOM, w, h, theme.band)
    c.rect(0, h - BOTTOM, w, h - BOTTOM + 1, theme.line)
    # A soft highlight under the top edge of the caption.
    c.rect(0, 1, w, 2, mix(theme.caption_top, (255, 255, 255), 0.35))
    for y in range(h):
        for x in range(w):
            if not _inside_region(x, y, w, h, CUT):
                c.set(x, y, theme.border)
                continue
            edge = any(not (0 <= x + dx < w and 0 <= y + dy < h) or not _inside_region(x + dx, y + dy, w, h, CUT)
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                c.set(x, y, theme.border)
    return c


def frame_parts(theme):
    """The nine parts in part order: top-left, top, top-right, left,
    centre, right, bottom-left, bottom, bottom-right."""
    f = reference_frame(theme)
    w, h = f.width, f.height
    return [
        f.crop(0, 0, CORNER, TOP),
        f.crop(CORNER, 0, CORNER + STRIP, TOP),
        f.crop(w - CORNER, 0, w, TOP),
        f.crop(0, TOP + 1, SIDE, TOP + 1 + STRIP),
        f.crop(SIDE, TOP + 1, SIDE + STRIP, TOP + 1 + STRIP),
        f.crop(w - SIDE, TOP + 1, w, TOP + 1 + STRIP),
        f.crop(0, h - BOTTOM, CORNER, h),
        f.crop(CORNER, h - BOTTOM, CORNER + STRIP, h),
        f.crop(w - CORNER, h - BOTTOM, w, h),
    ]


# -- caption buttons -------------------------------------------------------

def _glyph(c, kind, colour, dx=0, dy=0):
    w, h = c.width, c.height
    cx, cy = w / 2 + dx, h / 2 + dy
    s = 4.0
    if kind == 'close':
        c.line(cx - s, cy - s, cx + s, cy + s, 1.8, colour)
        c.line(cx - s, cy + s, cx + s, cy - s, 1.8, colour)
    elif kind == 'min':
        c.rect(int(cx - s), int(cy + 2), int(cx + s + 1), int(cy + 4), colour)
    elif kind == 'max':
        x0, y0 = int(cx - s), int(cy - s)
        c.frame(x0, y0, x0 + 9, y0 + 9, colour)
        c.rect(x0, y0, x0 + 9, y0 + 2, colour)
    elif kind == 'restore':
        x0, y0 = int(cx - s), int(cy - s)
        c.frame(x0 + 2, y0, x0 + 10, y0 + 7, colour)
        c.rect(x0 + 2, y0, x0 + 10, y0 + 2, colour)
        c.rect(x0, y0 + 3, x0 + 8, y0 + 10, (0, 0, 0), 0)
        c.frame(x0, y0 + 3, x0 + 8, y0 + 10, colour)
        c.rect(x0, y0 + 3, x0 + 8, y0 + 5, colour)


def caption_button(kind, state, size, key, danger=False):
    """One state ('normal', 'hover', 'pressed') of a caption button."""
    w, h = size
    c = Canvas(w, h, (0, 0, 0), 0)
    white = (255, 255, 255)
    if state != 'normal':
        if danger:
            back = (226, 70, 58) if state == 'hover' else (176, 40, 34)
        else:
            back = (255, 255, 255) if state == 'hover' else (20, 60, 110)
        if danger or state == 'pressed':
            c.round_rect(1, 1, w - 1, h - 1, 3, back)
        else:
            c.round_rect(1, 1, w - 1, h - 1, 3, mix(back, (120, 180, 230), 0.55))
    shadow = (26, 64, 108)
    offset = 1 if state == 'pressed' else 0
    if state == 'normal':
        _glyph(c, kind, shadow, 0.6 + offset, 0.6 + offset)
    _glyph(c, kind, (254, 254, 254) if key == BLACK_KEY else white, offset, offset)
    return c.keyed(key)


def caption_buttons(kind, size, key, danger=False):
    """The state pictures in the order pressed, normal, hover."""
    return [caption_button(kind, s, size, key, danger) for s in ('pressed', 'normal', 'hover')]


# -- push buttons ----------------------------------------------------------

# The width the message boxes and the other small dialogs give their push
# buttons: a wider picture would be cut off at their right edge.
PUSH_SIZE = (62, 24)


def push_button(state):
    w, h = PUSH_SIZE
    c = Canvas(w, h, (0, 0, 0), 0)
    looks = {
        'normal': ((108, 156, 200), (253, 254, 255), (220, 234, 248)),
        'hover': ((64, 136, 208), (255, 255, 255), (200, 226, 250)),
        'pressed': ((56, 116, 176), (194, 218, 242), (228, 239, 250)),
        'disabled': ((178, 186, 194), (245, 246, 247), (230, 232, 234)),
    }
    border, top, bottom = looks[state]
    c.round_rect(0, 0, w, h, 3.5, border)
    inner = Canvas(w - 2, h - 2, (0, 0, 0), 0)
    grad = Canvas(w - 2, h - 2)
    grad.vgradient(0, 0, w - 2, h - 2, top, bottom)
    inner.round_rect(0, 0, w - 2, h - 2, 2.5, (255, 255, 255))
    for y in range(inner.height):
        for x in range(inner.width):
            a = inner.px[y][x][3]
            g = grad.px[y][x]
            inner.px[y][x] = [g[0], g[1], g[2], a]
    c.paste(inner, 1, 1)
    return c.keyed(KEY)


def push_buttons():
    """normal, hover, pressed, disabled."""
    return [push_button(s) for s in ('normal', 'hover', 'pressed', 'disabled')]


# -- small skin pieces -----------------------------------------------------

def resize_grip(theme):
    """The grip drawn into the bottom-right corner of resizable dialogs:
    a triangle of small raised dots."""
    c = Canvas(12, 12, (0, 0, 0), 0)
    for i in range(3):
        for j in range(3 - i):
            x, y = 9 - 4 * j, 9 - 4 * i
            c.rect(x, y, x + 2, y + 2, shade(theme.border, 0.25))
            c.rect(x, y, x + 1, y + 1, (255, 255, 255))
    return c.keyed(KEY)


def _arrow(c, x0, y0, cell, direction, colour):
    cx, cy = x0 + cell / 2, y0 + cell / 2
    s = cell * 0.22
    pts = {
        'up': [(cx - s * 1.4, cy + s * 0.7), (cx + s * 1.4, cy + s * 0.7), (cx, cy - s * 0.9)],
        'down': [(cx - s * 1.4, cy - s * 0.7), (cx + s * 1.4, cy - s * 0.7), (cx, cy + s * 0.9)],
        'left': [(cx + s * 0.7, cy - s * 1.4), (cx + s * 0.7, cy + s * 1.4), (cx - s * 0.9, cy)],
        'right': [(cx - s * 0.7, cy - s * 1.4), (cx - s * 0.7, cy + s * 1.4), (cx + s * 0.9, cy)],
    }[direction]
    c.polygon(pts, colour)


def scroll_grid(theme, cell=14):
    """Cells of 14 pixels: columns up, down, thumb, track, end button of the
    vertical bar, then left, right, thumb, track, end of the horizontal bar
    and a spare track; rows normal, hot, pressed."""
    c = Canvas(cell * 11, cell * 3, theme.client)
    track = mix(theme.client, theme.line, 0.35)
    for row, f in enumerate((0.0, 0.25, -0.15)):
        y0 = row * cell
        face = shade(mix(theme.band, theme.line, 0.4), f)
        rim = shade(theme.line, -0.25 + f / 2)
        glyph = shade(theme.border, f / 2)
        for col in range(11):
            x0 = col * cell
            kind = ['up', 'down', 'thumb', 'track', 'end', 'left', 'right', 'thumb', 'track', 'end', 'track'][col]
            if kind == 'track':
                c.rect(x0, y0, x0 + cell, y0 + cell, track)
                continue
            c.rect(x0, y0, x0 + cell, y0 + cell, track)
            c.round_rect(x0 + 1, y0 + 1, x0 + cell - 1, y0 + cell - 1, 2.5, rim)
            c.round_rect(x0 + 2, y0 + 2, x0 + cell - 2, y0 + cell - 2, 1.8, face)
            if kind in ('up', 'down', 'left', 'right'):
                _arrow(c, x0, y0, cell, kind, glyph)
            elif kind == 'thumb':
                horizontal = col == 7
                for k in (-2, 0, 2):
                    if horizontal:
                        c.rect(x0 + cell // 2 + k, y0 + 4, x0 + cell // 2 + k + 1, y0 + cell - 4, rim)
                    else:
                        c.rect(x0 + 4, y0 + cell // 2 + k, x0 + cell - 4, y0 + cell // 2 + k + 1, rim)
            elif kind == 'end':
                c.rect(x0 + 4, y0 + 4, x0 + cell - 4, y0 + cell - 4, glyph)
    return c


# -- shadings ----------------------------------------------------------------

# The nine shadings of the palette: soft tints laid over the skin's colours.
SHADES = [(92, 160, 220), (120, 180, 110), (220, 150, 90), (200, 110, 150), (150, 120, 210),
          (90, 190, 190), (210, 190, 80), (160, 160, 160), (230, 120, 110)]


def shading(kind, index):
    """The picture of shading `index` for the buddy list's background
    ('background', 1000 + index) or the caption of the chat windows
    ('chat', 1009 + index) and of the voice channel window ('voice',
    1018 + index): the tint fading across, with a few soft waves."""
    tint = SHADES[index]
    w, h = {'background': (280, 120), 'chat': (200, 29), 'voice': (260, 29)}[kind]
    c = Canvas(w, h)
    if kind == 'background':
        # The nickname and signature are drawn white over the upper part:
        # it keeps the tint deep enough for them; the channel bar below
        # stands on the pale part.
        c.vgradient(0, 0, w, 82, shade(tint, -0.2), tint)
        c.vgradient(0, 82, w, h, mix(tint, (255, 255, 255), 0.75), VENEER.client)
    else:
        c.vgradient(0, 0, w, h, mix(tint, (255, 255, 255), 0.2), shade(tint, -0.25))
    for k in range(4):
        c.ring(w - k * w / 5.0, h * 0.2, h * (0.6 + 0.35 * k), 1.5 + k, mix(tint, (255, 255, 255), 0.45 + 0.12 * k))
    return c
