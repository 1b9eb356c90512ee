"""The announcement editors' insert tools in Pixbank: a picture, a Flash
movie and a video or audio clip, 18 x 18 like the face tool beside them.

The channel window's announcement pane: its frame in Veneer (the top band
449, 450, 451, 25 high, that holds the update time and the tool row; the
middle 112 behind the display; the bottom 109, 110, 111, 2 high), its fold
button on the key colour (an up arrow while shown, 152 normal, 153 hover,
151 pressed, 22 x 22; a down arrow while folded, 235, 236, 234, 22 x 48,
the folded pane's height), the hover and pressed plates of its captioned
buttons (103, 101, 46 x 20), and in Pixbank the folded pane's mark (716, a
loudspeaker) and the captioned buttons' icons (530 edit, 537 save, 698
cancel, 16 x 16).
"""

import fontbar
import skins
from raster import Canvas

ICON = 18
INK = (40, 70, 100)
T = skins.VENEER
BAND_H = 25
VIEW_BACK = (249, 253, 255)
FOLD_SIZE = 22
# The folded pane: the mark at (7, 6), the link line at (6, 28).
FOLDED_H = 48
CAPTION_SIZE = (46, 20)


def picture_icon():
    """A framed landscape: a sun over two hills."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.round_rect(1, 3, 17, 15, 2, (70, 110, 160))
    c.rect(2, 4, 16, 14, (200, 228, 250))
    c.circle(12.5, 7, 1.8, (245, 190, 40))
    c.polygon([(2, 14), (7, 8), (11, 14)], (70, 150, 80))
    c.polygon([(8, 14), (12, 10), (16, 14)], (50, 120, 60))
    return c


def flash_icon():
    """A red tile with a white lightning stroke."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.round_rect(2, 2, 16, 16, 3, (200, 40, 40))
    c.polygon([(10.5, 3.5), (5.5, 10), (9, 10), (7.5, 14.5), (12.5, 8), (9, 8)], (255, 255, 255))
    return c


def media_icon():
    """A film strip with a play mark."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.round_rect(1, 3, 17, 15, 2, INK)
    for x in (2, 6, 10, 14):
        c.rect(x, 4, x + 2, 5, (220, 230, 240))
        c.rect(x, 13, x + 2, 14, (220, 230, 240))
    c.polygon([(7, 6.5), (7, 11.5), (11.5, 9)], (250, 210, 60))
    return c


def band_piece():
    """The top band, stretched between its ends: white fading into the
    skin's band, a line under it."""
    c = Canvas(4, BAND_H)
    c.vgradient(0, 0, 4, BAND_H - 1, (255, 255, 255), T.band)
    c.rect(0, BAND_H - 1, 4, BAND_H, T.line)
    return c


def middle_piece():
    """Behind the display, and below the link line while folded: the
    display's own background."""
    return Canvas(4, 4, VIEW_BACK)


def bottom_piece():
    c = Canvas(4, 2, VIEW_BACK)
    c.rect(0, 1, 4, 2, T.line)
    return c


def fold_button(up, state):
    """An arrow on the key colour; hovered or pressed it stands on the
    plate of the pane's other buttons. The folded pane is as high as this
    button, so the down arrow's picture runs on, transparent, past the
    link line below the mark."""
    s = FOLD_SIZE
    # Drawn clear, then keyed: smoothed strokes on the key would fringe.
    c = Canvas(s, s if up else FOLDED_H, (0, 0, 0), 0)
    if state != 'normal':
        c.paste(fontbar.button_look('hover' if state == 'hover' else 'on', (s, s)), 0, 0)
    ink = T.accent if state == 'normal' else T.border
    mid = s / 2.0
    tip, base = (mid - 3, mid + 2) if up else (mid + 3, mid - 2)
    c.line(mid - 4.5, base, mid, tip, 1.8, ink)
    c.line(mid, tip, mid + 4.5, base, 1.8, ink)
    return c.keyed(skins.KEY)


def loudspeaker_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.polygon([(2, 6), (6, 6), (12, 2), (12, 14), (6, 10), (2, 10)], (50, 120, 200))
    c.rect(4, 10, 6, 14, INK)
    c.arc(12, 8, 3, -50, 50, 1.2, (245, 170, 40))
    return c


def edit_icon():
    """A pencil over a sheet."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.rect(2, 2, 12, 15, (255, 255, 255))
    c.frame(2, 2, 12, 15, (120, 150, 180))
    for y in (5, 8, 11):
        c.rect(4, y, 9, y + 1, (170, 190, 210))
    c.line(7, 12, 14, 3, 2.6, (235, 170, 40))
    c.polygon([(5.5, 14.5), (6, 11.5), (8, 13)], INK)
    return c


def save_icon():
    """A disk."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(1, 1, 15, 15, 1.5, (50, 100, 170))
    c.rect(4, 1, 12, 6, (230, 238, 246))
    c.rect(9, 2, 11, 5, (50, 100, 170))
    c.rect(3, 9, 13, 15, (255, 255, 255))
    return c


def cancel_icon():
    """A red cross."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.line(3.5, 3.5, 12.5, 12.5, 2.6, (210, 50, 40))
    c.line(12.5, 3.5, 3.5, 12.5, 2.6, (210, 50, 40))
    return c


def veneer_entries(Entry):
    # The pane spans the right pane's width: its frame has no side lines.
    e = [Entry(rid, 'BITMAP', band_piece) for rid in (449, 450, 451)]
    e.append(Entry(112, 'BITMAP', middle_piece))
    e += [Entry(rid, 'BITMAP', bottom_piece) for rid in (109, 110, 111)]
    for up, ids in ((True, (152, 153, 151)), (False, (235, 236, 234))):
        for rid, state in zip(ids, ('normal', 'hover', 'pressed')):
            e.append(Entry(rid, 'BITMAP', lambda up=up, state=state: fold_button(up, state)))
    e += [Entry(103, 'BITMAP', lambda: fontbar.button_look('hover', CAPTION_SIZE)),
          Entry(101, 'BITMAP', lambda: fontbar.button_look('on', CAPTION_SIZE))]
    return e


def pixbank_entries(Entry):
    return [Entry(679, 'ICON', picture_icon), Entry(680, 'ICON', flash_icon), Entry(681, 'ICON', media_icon),
            Entry(716, 'ICON', loudspeaker_icon), Entry(530, 'ICON', edit_icon), Entry(537, 'ICON', save_icon),
            Entry(698, 'ICON', cancel_icon)]
