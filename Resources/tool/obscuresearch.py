"""The pictures of the fuzzy search: the search box's frame in three pieces
(Veneer 124 left end, 125 right end, 126 middle), and the menu icons the
result lists add to the shared ones: delete contact (Pixbank 560), start a
conversation (450) and join the member's room (446)."""

import menuicons
import skins
from raster import Canvas, mix

BOX_HEIGHT = 30
# The field's frame inside the strip: the channel id box's edit and hint
# (from y 7 to 23) stand inside it.
FRAME_TOP, FRAME_BOTTOM = 4, 26
BORDER = (133, 180, 199)
FIELD = (255, 255, 255)


def frame_piece(piece):
    """A white field in a thin rounded frame on the strip of the search
    bars; the ends carry the corners, the middle is stretched between them."""
    width = {'left': 6, 'middle': 4, 'right': 6}[piece]
    c = Canvas(width, BOX_HEIGHT, mix(skins.VENEER.client, skins.VENEER.band, 0.5))
    x0 = {'left': 0, 'middle': -4, 'right': -4}[piece]
    c.round_rect(x0 + 1, FRAME_TOP, x0 + 1 + (10 if piece != 'middle' else 12), FRAME_BOTTOM, 3, BORDER)
    c.round_rect(x0 + 2, FRAME_TOP + 1, x0 + (9 if piece != 'middle' else 11) + 1, FRAME_BOTTOM - 1, 2, FIELD)
    return c


def delete_contact():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.paste(menuicons.black_list(), 0, 0)
    c.line(9.5, 9.5, 13.5, 13.5, 1.4, (255, 255, 255))
    c.line(13.5, 9.5, 9.5, 13.5, 1.4, (255, 255, 255))
    return c


def start_chat():
    """A speech bubble."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(1, 2, 15, 11, 3, menuicons.BLUE)
    c.polygon([(4, 10), (8, 10), (3, 15)], menuicons.BLUE)
    for x in (5, 8, 11):
        c.circle(x, 6.5, 1, (255, 255, 255))
    return c


def join_room():
    """A door with an arrow into it."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.rect(8, 1, 15, 15, menuicons.INK)
    c.rect(9, 2, 14, 14, (235, 244, 252))
    c.line(1.5, 8, 9, 8, 1.6, menuicons.GREEN)
    c.polygon([(11, 8), (7, 4.5), (7, 11.5)], menuicons.GREEN)
    return c


def veneer_entries(Entry):
    return [Entry(rid, 'BITMAP', lambda p=piece: frame_piece(p))
            for rid, piece in ((124, 'left'), (125, 'right'), (126, 'middle'))]


def pixbank_entries(Entry):
    return [Entry(rid, 'ICON', lambda d=draw: menuicons._menu_icon(d))
            for rid, draw in ((560, delete_contact), (450, start_chat), (446, join_room))]
