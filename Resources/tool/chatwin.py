"""The chat windows' pictures: the main window's frame with its header
band, the left pane's frame, the middle and header tool bars' backgrounds, the
lower bar's buttons (send, close, the send-key arrow), the right-pane
switch and the scroll-to-end button in the skin; the font and face icons
of the tool bar in Pixbank.

Transparent parts are painted in the key colour RGB(250, 0, 0).
"""

from raster import Canvas, mix, shade
from skins import KEY, VENEER

WHITE = (255, 255, 255)
INK = (40, 70, 100)

# The main frame: the caption strip, the header band under it down to the
# left pane's top (LeftDlgY), sides as wide as the left pane's offset
# (LeftDlgX) and a bottom band as high as its distance to the bottom. The
# header's upper part, under the caption down to the top tool bar, carries
# the head, the name and the mood in the caption's white: it stays blue.
TOP = 29
NAME_BAND = 59
HEADER = 92
SIDE = 6
BOTTOM = 8
CORNER = 60
STRIP = 10
CUT = 3


def _main_frame():
    t = VENEER
    w = CORNER * 2 + STRIP
    h = HEADER + STRIP + BOTTOM
    c = Canvas(w, h, t.client)
    c.vgradient(0, 0, w, TOP, t.caption_top, t.caption_bottom)
    c.rect(0, 1, w, 2, mix(t.caption_top, WHITE, 0.35))
    c.rect(0, TOP, w, TOP + 1, shade(t.caption_bottom, -0.15))
    c.vgradient(0, TOP + 1, w, NAME_BAND, mix(t.caption_bottom, WHITE, 0.12), mix(t.caption_bottom, WHITE, 0.3))
    c.rect(0, NAME_BAND, w, NAME_BAND + 1, mix(t.caption_bottom, WHITE, 0.5))
    c.vgradient(0, NAME_BAND + 1, w, HEADER - 2, mix(t.caption_bottom, WHITE, 0.78), t.client)
    c.rect(0, HEADER - 2, w, HEADER - 1, t.line)
    c.rect(0, h - BOTTOM, w, h, t.band)
    # The border, the window's cut corners left in it.
    c.frame(0, 0, w, h, t.border)
    for k in range(CUT):
        for x, y in ((k, CUT - 1 - k), (w - 1 - k, CUT - 1 - k), (k, h - CUT + k), (w - 1 - k, h - CUT + k)):
            c.set(x, y, t.border)
    return c


def main_frame_parts():
    """Top-left, top, top-right, left, centre, right, bottom-left, bottom,
    bottom-right."""
    f = _main_frame()
    w, h = f.width, f.height
    return [
        f.crop(0, 0, CORNER, HEADER), f.crop(CORNER, 0, CORNER + STRIP, HEADER), f.crop(w - CORNER, 0, w, HEADER),
        f.crop(0, HEADER, SIDE, HEADER + STRIP), f.crop(SIDE, HEADER, SIDE + STRIP, HEADER + STRIP),
        f.crop(w - SIDE, HEADER, w, HEADER + STRIP),
        f.crop(0, h - BOTTOM, CORNER, h), f.crop(CORNER, h - BOTTOM, CORNER + STRIP, h), f.crop(w - CORNER, h - BOTTOM, w, h),
    ]


PANE_CORNER = 6


def pane_frame_parts():
    """The left pane: a pale panel in a thin rounded border."""
    t = VENEER
    n = PANE_CORNER
    w = h = 2 * n + STRIP
    c = Canvas(w, h, t.client)
    c.round_rect(0, 0, w, h, 4, t.line)
    c.round_rect(1, 1, w - 1, h - 1, 3, mix(t.client, WHITE, 0.5))
    return [
        c.crop(0, 0, n, n), c.crop(n, 0, n + STRIP, n), c.crop(w - n, 0, w, n),
        c.crop(0, n, n, n + STRIP), c.crop(n, n, n + STRIP, n + STRIP), c.crop(w - n, n, w, n + STRIP),
        c.crop(0, h - n, n, h), c.crop(n, h - n, n + STRIP, h), c.crop(w - n, h - n, w, h),
    ]


BAR_H = 26


def _bar_piece(piece, back, line, width=9, height=BAR_H):
    """A three-slice background: piece left, middle or right."""
    c = Canvas(width, height, (0, 0, 0), 0)
    c.round_rect(0, 1, width, height - 1, 3, line)
    c.round_rect(1, 2, width - 1, height - 2, 2.5, back)
    x0 = {'left': 0, 'middle': 4, 'right': width - 4}[piece]
    return c.crop(x0, 0, x0 + (1 if piece == 'middle' else 4), height)


def toolbar_strip(piece):
    """The bar's own background under its buttons."""
    t = VENEER
    c = Canvas(9, BAR_H, t.client)
    c.vgradient(0, 0, 9, BAR_H, mix(t.band, WHITE, 0.5), t.band)
    c.rect(0, BAR_H - 1, 9, BAR_H, t.line)
    x0 = {'left': 0, 'middle': 4, 'right': 5}[piece]
    return c.crop(x0, 0, x0 + (1 if piece == 'middle' else 4), BAR_H)


def toolbar_hover(piece):
    return _bar_piece(piece, (226, 240, 252), (140, 186, 230))


def toolbar_pressed(piece):
    return _bar_piece(piece, (196, 222, 246), (90, 140, 196))


def toolbar_split_hover(piece):
    return _bar_piece(piece, (236, 245, 253), (170, 206, 238))


# The header's tool bar (TopToolbarH of the chat windows): the backs of a
# hovered, pressed and split-hovered button.
TOP_BAR_H = 28


def top_toolbar_hover(piece):
    return _bar_piece(piece, (188, 231, 236), (110, 180, 200), height=TOP_BAR_H)


def top_toolbar_pressed(piece):
    return _bar_piece(piece, (150, 206, 222), (80, 150, 176), height=TOP_BAR_H)


def top_toolbar_split_hover(piece):
    return _bar_piece(piece, (222, 244, 247), (150, 204, 218), height=TOP_BAR_H)


def _push(size, state):
    """A rounded button face, normal, hover or pressed."""
    w, h = size
    edge = {'normal': (120, 160, 200), 'hover': (70, 130, 196), 'pressed': (50, 100, 160)}[state]
    top, bottom = {'normal': ((252, 253, 255), (226, 237, 248)), 'hover': ((240, 248, 255), (206, 228, 250)),
                   'pressed': ((206, 226, 246), (180, 208, 238))}[state]
    c = Canvas(w, h, (0, 0, 0), 0)
    c.round_rect(0, 0, w, h, 3, edge)
    c.round_rect(1, 1, w - 1, h - 1, 2.5, top)
    fill = Canvas(w - 4, h - 4)
    fill.vgradient(0, 0, w - 4, h - 4, top, bottom)
    c.paste(fill, 2, 2)
    return c


def push_button(state):
    """Send and close: 64 x 22; the buttons write their own captions."""
    return _push((64, 22), state)


def send_key_arrow(state):
    """The send-key menu's arrow beside the send button, 16 x 22."""
    c = _push((16, 22), state)
    dy = 1 if state == 'pressed' else 0
    c.polygon([(4.5, 9 + dy), (11.5, 9 + dy), (8, 13 + dy)], INK)
    return c


def switch_button(shown, state):
    """The right pane's switch, 20 x 22: the arrows point where the pane
    goes (right while it is shown, left to bring it back)."""
    c = _push((20, 22), state)
    dy = 1 if state == 'pressed' else 0
    for x in (6, 11):
        if shown:
            c.polygon([(x - 1.5, 7 + dy), (x + 2.5, 11 + dy), (x - 1.5, 15 + dy)], INK)
        else:
            c.polygon([(x + 2.5, 7 + dy), (x - 1.5, 11 + dy), (x + 2.5, 15 + dy)], INK)
    return c


def scroll_end_button(state):
    """The record view's jump to its end, 18 x 18: an arrow down to a bar."""
    c = Canvas(18, 18, (0, 0, 0), 0)
    back = {'normal': (236, 245, 253), 'hover': (210, 230, 250), 'pressed': (180, 210, 240)}[state]
    c.round_rect(0, 0, 18, 18, 4, (120, 160, 200))
    c.round_rect(1, 1, 17, 17, 3, back)
    c.rect(8, 4, 10, 9, INK)
    c.polygon([(4.5, 8.5), (13.5, 8.5), (9, 12.5)], INK)
    c.rect(5, 13, 13, 15, INK)
    return c


ICON = 18


def font_icon():
    """The tool bar's font button: a blue A over a red line."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    blue = (40, 100, 180)
    c.line(4, 14, 9, 2.5, 2.2, blue)
    c.line(9, 2.5, 14, 14, 2.2, blue)
    c.line(6, 10, 12, 10, 1.8, blue)
    c.rect(2, 15, 16, 17, (215, 70, 60))
    return c


def face_icon():
    """The tool bar's face button: a smiling face."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.circle(9, 9, 7.5, (200, 140, 20))
    c.circle(9, 9, 6.6, (252, 208, 60))
    c.circle(6.5, 7, 1.1, INK)
    c.circle(11.5, 7, 1.1, INK)
    c.arc(9, 9.2, 3.8, 30, 150, 1.4, INK)
    return c


def veneer_entries(Entry):
    e = [Entry(rid, 'BITMAP', lambda p=p: p) for rid, p in zip([284, 285, 286, 281, 282, 283, 278, 279, 280], main_frame_parts())]
    e += [Entry(rid, 'BITMAP', lambda p=p: p) for rid, p in zip([293, 294, 295, 290, 291, 292, 287, 288, 289], pane_frame_parts())]
    for ids, draw in (((136, 137, 138), toolbar_strip), ((225, 226, 227), toolbar_hover),
                      ((222, 223, 224), toolbar_pressed), ((228, 229, 230), toolbar_split_hover),
                      ((142, 143, 144), top_toolbar_hover), ((139, 140, 141), top_toolbar_pressed),
                      ((145, 146, 147), top_toolbar_split_hover)):
        for rid, piece in zip(ids, ('left', 'middle', 'right')):
            e.append(Entry(rid, 'BITMAP', lambda draw=draw, piece=piece: draw(piece).keyed(KEY)))
    # Each as (normal, hover, pressed).
    for ids, draw in (((479, 480, 481), push_button), ((482, 483, 484), push_button), ((255, 256, 254), send_key_arrow),
                      ((246, 247, 245), scroll_end_button),
                      ((297, 298, 296), lambda s: switch_button(False, s)), ((300, 301, 299), lambda s: switch_button(True, s))):
        for rid, state in zip(ids, ('normal', 'hover', 'pressed')):
            e.append(Entry(rid, 'BITMAP', lambda draw=draw, state=state: draw(state).keyed(KEY)))
    return e


def pixbank_entries(Entry):
    return [Entry(490, 'ICON', font_icon), Entry(478, 'ICON', face_icon)]
