"""Pictures of the chat windows' font bar: its background's three pieces,
the picture that gives its four buttons their size (27 x 20, the skin's
close button's size), the looks of a toggle that is on and of a hovered
button, and the four buttons' icons in the general image library.

The bar's pictures have ids of their own: the nearby ids hold the
settings window's head-button frames (179-181) and list panel (182),
the chat tool bar's pieces (222-230) and the search bar's (250), which
are sized for those windows and would paint the bar red or stretch its
buttons."""

import skins
from raster import Canvas, mix

BUTTON_SIZE = (27, 20)
BAR_H = 28
# The bar's background as (left end, right end, middle).
BACK_IDS = (185, 186, 187)
INK = (40, 56, 76)
WHITE = (255, 255, 255)


def button_size():
    """A button resting on the bar shows the bar: only its size counts."""
    w, h = BUTTON_SIZE
    return Canvas(w, h, skins.KEY)


def back_piece(piece):
    """piece 'left', 'right' or 'middle': a light band framed by a line,
    the middle 1 px wide for stretching across the bar."""
    theme = skins.VENEER
    w = 9
    c = Canvas(w, BAR_H)
    c.vgradient(0, 0, w, BAR_H, WHITE, theme.band)
    for x0, y0, x1, y1 in ((0, 0, w, 1), (0, BAR_H - 1, w, BAR_H), (0, 0, 1, BAR_H), (w - 1, 0, w, BAR_H)):
        c.rect(x0, y0, x1, y1, theme.line)
    x0 = {'left': 0, 'middle': 4, 'right': w - 4}[piece]
    return c.crop(x0, 0, x0 + (1 if piece == 'middle' else 4), BAR_H)


def button_look(state, size=BUTTON_SIZE):
    """state 'on' (a toggle that is on, also the pressed look) or 'hover':
    a rounded plate, the key colour around its corners."""
    theme = skins.VENEER
    w, h = size
    border, top, bottom = {
        'on': (theme.border, mix(theme.caption_top, WHITE, 0.45), mix(theme.caption_top, WHITE, 0.7)),
        'hover': (mix(theme.accent, WHITE, 0.3), WHITE, mix(theme.band, WHITE, 0.2)),
    }[state]
    c = Canvas(w, h, (0, 0, 0), 0)
    c.round_rect(0, 0, w, h, 3, border)
    grad = Canvas(w - 2, h - 2)
    grad.vgradient(0, 0, w - 2, h - 2, top, bottom)
    plate = Canvas(w - 2, h - 2, (0, 0, 0), 0)
    plate.round_rect(0, 0, w - 2, h - 2, 2, WHITE)
    for y in range(plate.height):
        for x in range(plate.width):
            grad.px[y][x][3] = plate.px[y][x][3]
    c.paste(grad, 1, 1)
    return c.keyed(skins.KEY)


def _letter_b(c):
    w = 2.2
    c.line(5, 2.5, 5, 13.5, w, INK)
    for top, right in ((2.5, 8.5), (8, 9)):
        r = 2.75
        c.line(5, top, right, top, w, INK)
        c.arc(right, top + r, r, -90, 90, w, INK)
        c.line(5, top + 2 * r, right, top + 2 * r, w, INK)


def _letter_i(c):
    c.line(9.5, 2.5, 6.5, 13.5, 1.8, INK)
    c.rect(7, 2, 13, 3, INK)
    c.rect(3, 13, 9, 14, INK)


def _letter_u(c, y1=11):
    c.line(4.5, 2, 4.5, y1 - 3, 1.8, INK)
    c.line(11.5, 2, 11.5, y1 - 3, 1.8, INK)
    c.arc(8, y1 - 3, 3.5, 0, 180, 1.8, INK)
    c.rect(3, 13, 13, 14, INK)


def _letter_a(c):
    c.line(8, 1.5, 3.5, 11.5, 1.8, INK)
    c.line(8, 1.5, 12.5, 11.5, 1.8, INK)
    c.rect(5, 7, 11, 8, INK)


def icon(kind):
    """kind 'bold', 'italic', 'underline' or 'colour', 16 x 16: the letter
    that names the button; the colour button's letter stands on a bar of
    colours."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    if kind == 'bold':
        _letter_b(c)
    elif kind == 'italic':
        _letter_i(c)
    elif kind == 'underline':
        _letter_u(c)
    else:
        _letter_a(c)
        for k, colour in enumerate(((220, 60, 50), (240, 180, 30), (60, 160, 70), (50, 110, 210))):
            c.rect(2 + 3 * k, 13, 5 + 3 * k, 16, colour)
    return c


def veneer_entries(Entry):
    e = [Entry(rid, 'BITMAP', lambda piece=piece: back_piece(piece)) for rid, piece in zip(BACK_IDS, ('left', 'right', 'middle'))]
    e.append(Entry(174, 'BITMAP', button_size))
    e += [Entry(183, 'BITMAP', lambda: button_look('on')), Entry(184, 'BITMAP', lambda: button_look('hover'))]
    return e


def pixbank_entries(Entry):
    return [Entry(rid, 'ICON', lambda kind=kind: icon(kind))
            for rid, kind in ((437, 'bold'), (497, 'italic'), (568, 'underline'), (459, 'colour'))]
