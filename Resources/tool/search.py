"""The pictures of the find window and the balloon tips: the tab strip's
background (Pixbank 173) and its selected tab (174), the window's push
buttons (333 normal, 334 pressed, 335 hover, 336 disabled), the icon of a
found voice channel (151, one 16 x 16 icon on the mask colour) and the
warning sign of the balloon (Vorna 2055, white where it is transparent)."""

import skins
from raster import Canvas

TAB_SIZE = (74, 24)
MASK = (0, 128, 128)
BUTTON_SIZE = (62, 22)


def tab_strip():
    """A pale band with a blue line at its foot, stretched under the tabs."""
    c = Canvas(8, TAB_SIZE[1])
    c.vgradient(0, 0, 8, TAB_SIZE[1], (246, 250, 253), (226, 238, 248))
    c.rect(0, TAB_SIZE[1] - 1, 8, TAB_SIZE[1], (133, 180, 199))
    return c


def selected_tab():
    """A white tab with a rounded top, open at its foot."""
    w, h = TAB_SIZE
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, (246, 250, 253), (226, 238, 248))
    c.round_rect(0, 1, w, h + 4, 4, (133, 180, 199))
    c.round_rect(1, 2, w - 1, h + 4, 3, (255, 255, 255))
    return c


def push_button(state):
    return skins.push_button(state, BUTTON_SIZE)


def warning_sign():
    """A yellow triangle with a dark exclamation mark."""
    c = Canvas(16, 16, (255, 255, 255))
    c.polygon([(8, 1), (15.5, 15), (0.5, 15)], (196, 140, 20))
    c.polygon([(8, 3), (13.8, 14), (2.2, 14)], (250, 206, 64))
    c.rect(7, 6, 9, 11, (60, 40, 10))
    c.rect(7, 12, 9, 14, (60, 40, 10))
    return c


def channel_icon():
    """A blue headset: the band over the head and two ear cups."""
    c = Canvas(16, 16, MASK, 0)
    c.arc(8, 9, 6, 180, 360, 2, (40, 96, 168))
    c.round_rect(1, 8, 5, 15, 2, (52, 120, 200))
    c.round_rect(11, 8, 15, 15, 2, (52, 120, 200))
    c.rect(2, 9, 4, 14, (150, 200, 240))
    c.rect(12, 9, 14, 14, (150, 200, 240))
    return c.keyed(MASK)


def pixbank_entries(Entry):
    e = [Entry(173, 'BITMAP', tab_strip), Entry(174, 'BITMAP', selected_tab), Entry(151, 'BITMAP', channel_icon)]
    for rid, state in ((333, 'normal'), (334, 'pressed'), (335, 'hover'), (336, 'disabled')):
        e.append(Entry(rid, 'BITMAP', lambda state=state: push_button(state)))
    return e


def vorna_entries(Entry):
    return [Entry(2055, 'BITMAP', warning_sign)]
