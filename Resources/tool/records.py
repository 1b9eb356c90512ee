"""The records viewer's pictures: the four page buttons (first, previous,
next, last page; 20 x 20, each normal, hover, pressed and disabled) and
the calendar button's face (22 x 20, normal, hover, pressed) in the skin,
and the calendar icon on that button in Pixbank.

Transparent parts are painted in the key colour RGB(250, 0, 0).
"""

from raster import Canvas
from skins import KEY

INK = (40, 70, 100)
GREY = (160, 166, 172)
SIZE = 20
ICON = 16


def _face(w, h, state):
    edge = {'normal': (150, 184, 214), 'hover': (70, 130, 196), 'pressed': (50, 100, 160),
            'disabled': (196, 204, 212)}[state]
    top, bottom = {'normal': ((252, 253, 255), (226, 237, 248)), 'hover': ((240, 248, 255), (206, 228, 250)),
                   'pressed': ((206, 226, 246), (180, 208, 238)),
                   'disabled': ((246, 247, 248), (236, 238, 240))}[state]
    c = Canvas(w, h, (0, 0, 0), 0)
    c.round_rect(0, 0, w, h, 3, edge)
    fill = Canvas(w - 2, h - 2)
    fill.vgradient(0, 0, w - 2, h - 2, top, bottom)
    c.paste(fill, 1, 1)
    return c


def page_button(kind, state):
    """kind: 'first', 'previous', 'next' or 'last'; the arrows point the
    way the page goes, a bar marks the end."""
    c = _face(SIZE, SIZE, state)
    ink = GREY if state == 'disabled' else INK
    dy = 1 if state == 'pressed' else 0
    left = kind in ('first', 'previous')
    if left:
        c.polygon([(12.5, 5.5 + dy), (12.5, 14.5 + dy), (7.5, 10 + dy)], ink)
    else:
        c.polygon([(7.5, 5.5 + dy), (7.5, 14.5 + dy), (12.5, 10 + dy)], ink)
    if kind == 'first':
        c.rect(5, 6 + dy, 7, 14 + dy, ink)
    if kind == 'last':
        c.rect(13, 6 + dy, 15, 14 + dy, ink)
    return c.keyed(KEY)


def calendar_button(state):
    return _face(22, SIZE, state).keyed(KEY)


def calendar_icon():
    """A leaf of a calendar: a red band with two rings over a grid of days."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.rect(1, 3, 15, 15, (110, 130, 160))
    c.rect(2, 4, 14, 14, (255, 255, 255))
    c.rect(2, 4, 14, 7, (215, 70, 60))
    for x in (5, 11):
        c.rect(x - 1, 1, x + 1, 5, INK)
    for row in range(2):
        for col in range(3):
            c.rect(3 + 4 * col, 8 + 3 * row, 5 + 4 * col, 10 + 3 * row, (120, 150, 190))
    return c


# First image of each button's four, in the order normal, hover, pressed,
# disabled.
PAGE_BUTTONS = (('first', 354), ('previous', 350), ('next', 346), ('last', 342))


def veneer_entries(Entry):
    e = []
    for kind, first in PAGE_BUTTONS:
        for offset, state in enumerate(('normal', 'hover', 'pressed', 'disabled')):
            e.append(Entry(first + offset, 'BITMAP', lambda kind=kind, state=state: page_button(kind, state)))
    for rid, state in ((368, 'normal'), (369, 'hover'), (370, 'pressed')):
        e.append(Entry(rid, 'BITMAP', lambda state=state: calendar_button(state)))
    return e


def pixbank_entries(Entry):
    return [Entry(723, 'ICON', calendar_icon)]
