"""Pictures of the shared control skins of the general image library:
check boxes, radio buttons, list header, combo box, edit frames, check
cells, menu highlight, slider, month calendar, the selected-item band and
the colour reference."""

from raster import Canvas, mix, shade
from skins import KEY

BORDER = (112, 154, 192)
HOT = (58, 136, 214)
FACE = (255, 255, 255)
DISABLED = (196, 200, 204)
ACCENT = (44, 120, 196)


def colour_reference():
    """Three sample pixels: white, black and the key colour. The colourize
    code reads the recoloured key from a bitmap of fewer than 24 bits only;
    this one has 24, so its recoloured colours are computed, not read."""
    c = Canvas(3, 1)
    c.set(0, 0, (255, 255, 255))
    c.set(1, 0, (0, 0, 0))
    c.set(2, 0, KEY)
    return c


def panel_piece():
    """A 16-pixel square of the client colour with a one-pixel line below."""
    c = Canvas(16, 16, (241, 247, 252))
    c.rect(0, 15, 16, 16, (196, 216, 236))
    return c


def selected_item():
    """Three 10-pixel slices (left cap, middle, right cap) of the highlight
    behind a selected tree item."""
    c = Canvas(30, 24, (0, 0, 0), 0)
    c.round_rect(0, 0, 30, 24, 3, (150, 196, 236))
    c.round_rect(1, 1, 29, 23, 2.5, (214, 235, 252))
    return c.keyed(KEY)


def check_box(state):
    c = Canvas(15, 15, (0, 0, 0), 0)
    border = {'normal': BORDER, 'hover': HOT, 'disabled': DISABLED}[state]
    face = {'normal': FACE, 'hover': (236, 246, 255), 'disabled': (240, 240, 240)}[state]
    c.rect(1, 1, 14, 14, border)
    c.rect(2, 2, 13, 13, face)
    return c.keyed(KEY)


def check_mark():
    c = Canvas(15, 15, (0, 0, 0), 0)
    c.line(4, 7.5, 6.5, 10, 1.8, ACCENT)
    c.line(6.5, 10, 11, 4.5, 1.8, ACCENT)
    return c


def toolbar_arrow(pressed):
    """The 8 x 8 drop-down arrow of a split toolbar button; pressed on its
    arrow part it sits one pixel lower."""
    c = Canvas(8, 8, (0, 0, 0), 0)
    top = 3 if pressed else 2
    c.polygon([(0.5, top), (7.5, top), (4, top + 3.5)], (60, 70, 80))
    return c


def radio(state):
    c = Canvas(15, 15, (0, 0, 0), 0)
    border = {'normal': BORDER, 'hover': HOT, 'disabled': DISABLED}[state]
    face = {'normal': FACE, 'hover': (236, 246, 255), 'disabled': (240, 240, 240)}[state]
    c.circle(7.5, 7.5, 6.5, border)
    c.circle(7.5, 7.5, 5.5, face)
    return c.keyed(KEY)


def radio_dot():
    c = Canvas(15, 15, (0, 0, 0), 0)
    c.circle(7.5, 7.5, 3, ACCENT)
    return c


def header_piece(kind, hot):
    h = 22
    top, bottom = ((255, 255, 255), (228, 236, 244)) if not hot else ((246, 251, 255), (206, 226, 246))
    if kind == 'edge':
        c = Canvas(2, h)
        c.vgradient(0, 0, 2, h, top, bottom)
        return c
    if kind == 'background':
        c = Canvas(4, h)
        c.vgradient(0, 0, 4, h, top, bottom)
        c.rect(0, h - 1, 4, h, (188, 204, 220))
        return c
    c = Canvas(2, h)
    c.vgradient(0, 0, 2, h, top, bottom)
    c.rect(0, 3, 1, h - 3, (196, 210, 224))
    c.rect(1, 3, 2, h - 3, (255, 255, 255))
    c.rect(0, h - 1, 2, h, (188, 204, 220))
    return c


# The list header draws its sort arrows transparent in this colour, not in
# the skins' usual key.
ARROW_KEY = (254, 254, 254)


def sort_arrow(ascending):
    c = Canvas(9, 5, (0, 0, 0), 0)
    pts = [(0.5, 4.5), (8.5, 4.5), (4.5, 0.5)] if ascending else [(0.5, 0.5), (8.5, 0.5), (4.5, 4.5)]
    c.polygon(pts, (120, 140, 160))
    return c.keyed(ARROW_KEY)


def combo_button(state):
    w, h = 17, 20
    c = Canvas(w, h, (255, 255, 255))
    face = {'normal': (236, 244, 252), 'hover': (214, 234, 252), 'pressed': (188, 214, 240)}[state]
    c.rect(0, 0, w, h, face)
    c.rect(0, 0, 1, h, (196, 214, 232))
    c.polygon([(5, 8), (12, 8), (8.5, 12)], (70, 100, 130))
    return c


def edit_frame(piece):
    """The hover frame of edits and combo boxes: two pixels of the hot
    colour. The top piece (1 x 2) is tiled along the top and the bottom
    edge, the side pieces (2 x 1) down the left and the right edge."""
    return Canvas(1, 2, HOT) if piece == 'top' else Canvas(2, 1, HOT)


def check_cell(checked):
    c = Canvas(13, 13, (255, 255, 255))
    c.frame(0, 0, 13, 13, BORDER)
    if checked:
        c.line(3, 6.5, 5.5, 9, 1.6, ACCENT)
        c.line(5.5, 9, 10, 3.5, 1.6, ACCENT)
    return c


def menu_highlight(piece):
    h = 22
    c = Canvas(4, h, (255, 255, 255))
    c.vgradient(0, 0, 4, h, (226, 240, 253), (198, 224, 250))
    c.rect(0, 0, 4, 1, (132, 182, 232))
    c.rect(0, h - 1, 4, h, (132, 182, 232))
    if piece == 'left':
        c.rect(0, 0, 1, h, (132, 182, 232))
    elif piece == 'right':
        c.rect(3, 0, 4, h, (132, 182, 232))
    return c


# The slider draws its channel pieces as they are, without a key (only the
# thumb has one): every pixel is opaque, the band's edge rows a lighter
# shade of it.
def slider_channel(piece, filled):
    h = 6
    colour = ACCENT if filled else (204, 216, 228)
    c = Canvas(3, h, mix(colour, (255, 255, 255), 0.6))
    c.rect(0, 1, 3, h - 1, colour)
    return c


def slider_single():
    colour = (204, 216, 228)
    c = Canvas(100, 6, mix(colour, (255, 255, 255), 0.6))
    c.rect(0, 1, 100, 5, colour)
    return c


def slider_thumb(state):
    c = Canvas(11, 15, (0, 0, 0), 0)
    face = {'normal': (255, 255, 255), 'hot': (228, 242, 255), 'pressed': (196, 222, 246), 'disabled': (236, 236, 236)}[state]
    border = DISABLED if state == 'disabled' else (HOT if state != 'normal' else BORDER)
    c.round_rect(0, 0, 11, 15, 3, border)
    c.round_rect(1, 1, 10, 14, 2, face)
    return c.keyed(KEY)


def calendar_background():
    c = Canvas(180, 180, (255, 255, 255))
    c.vgradient(0, 0, 180, 26, (116, 178, 232), (72, 140, 204))
    c.frame(0, 0, 180, 180, (70, 120, 170))
    c.rect(1, 26, 179, 46, (232, 242, 252))
    return c


def calendar_button(kind, state):
    c = Canvas(16, 16, (0, 0, 0), 0)
    if state != 'normal':
        c.round_rect(0, 0, 16, 16, 3, (255, 255, 255) if state == 'hot' else (40, 90, 150))
    glyph = (255, 255, 255) if state != 'hot' else (44, 100, 160)
    if kind == 'close':
        c.line(4.5, 4.5, 11.5, 11.5, 1.6, glyph)
        c.line(4.5, 11.5, 11.5, 4.5, 1.6, glyph)
    else:
        left = kind.startswith('prev')
        double = kind.endswith('year')
        for k in ((0, 3) if double else (1.5,)):
            dx = k - 1.5 if double else 0
            x0 = 10 + dx if left else 6 + dx
            pts = [(x0, 4), (x0, 12), (x0 - 4, 8)] if left else [(x0, 4), (x0, 12), (x0 + 4, 8)]
            c.polygon(pts, glyph)
    return c.keyed(KEY)


def hand_cursor():
    """A pointing hand, 32 x 32 with its hot spot at the finger tip."""
    c = Canvas(32, 32, (0, 0, 0), 0)
    outline, fill = (0, 0, 0), (255, 255, 255)
    for colour, grow in ((outline, 1.0), (fill, 0.0)):
        c.round_rect(9 - grow, 1 - grow, 13 + grow, 16 + grow, 2 + grow, colour)
        c.round_rect(12 - grow, 8 - grow, 16 + grow, 17 + grow, 2 + grow, colour)
        c.round_rect(15 - grow, 9 - grow, 19 + grow, 17 + grow, 2 + grow, colour)
        c.round_rect(18 - grow, 10 - grow, 22 + grow, 18 + grow, 2 + grow, colour)
        c.round_rect(9 - grow, 14 - grow, 22 + grow, 26 + grow, 4 + grow, colour)
        c.line(10, 15, 6, 11, 3 + 2 * grow, colour)
    return c
