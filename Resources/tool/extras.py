"""Pictures that controls and windows load and no other module draws: the
soft keyboard of the password edits and its button's icon, the drop-down
mark of the page tabs, the toolbar's bar, the progress bar, the general
slider thumb, the trees' drag cursor and the beta-test medal."""

import palette
from raster import Canvas, shade
from skins import KEY

FACE = (241, 247, 252)
LINE = (150, 180, 210)
BLUE = (72, 140, 204)


def keyboard_background():
    """The soft keyboard, 360 x 110: a light panel with a title strip."""
    c = Canvas(360, 110, FACE)
    c.vgradient(0, 0, 360, 30, (214, 232, 248), FACE)
    c.frame(0, 0, 360, 110, LINE)
    return c


def key_cap(look, piece):
    """look 0 normal, 1 hover, 2 pressed (on); piece 0 left, 1 middle,
    2 right: 4, 1 and 4 pixels wide, 22 high."""
    width = 1 if piece == 1 else 4
    top, bottom = [((255, 255, 255), (222, 234, 246)), ((240, 248, 255), (196, 224, 250)), (BLUE, shade(BLUE, -0.25))][look]
    c = Canvas(8, 22, (0, 0, 0), 0)
    c.round_rect(0, 0, 8, 22, 3, LINE)
    c.vgradient(1, 1, 7, 21, top, bottom)
    x0 = {0: 0, 1: 4, 2: 4}[piece]
    return c.crop(x0, 0, x0 + width, 22).keyed(KEY)


def keyboard_close(hover):
    c = Canvas(11, 11, FACE)
    if hover:
        c.round_rect(0, 0, 11, 11, 2, (214, 64, 56))
    colour = (255, 255, 255) if hover else (90, 110, 130)
    c.line(2.5, 2.5, 8.5, 8.5, 1.4, colour)
    c.line(8.5, 2.5, 2.5, 8.5, 1.4, colour)
    return c


def tab_drop_down(hover):
    """The mark the active page tab shows for its menu, 12 x 30: a small
    arrow, on a lit field while hovered and a deeper one while pressed. The
    tab strip draws it as it is over the active tab, so it carries that
    tab's own background instead of a key colour."""
    c = palette.tab_piece('active', 'middle')
    field = Canvas(12, 30, (255, 255, 255))
    for x in range(12):
        for y in range(30):
            field.set(x, y, tuple(c.px[y][x % c.width][:3]))
    field.round_rect(0, 6, 12, 24, 2, (214, 235, 252) if hover else (188, 216, 242))
    field.polygon([(3, 13), (9, 13), (6, 17)], (70, 100, 130))
    return field


def toolbar_bar(piece):
    """The toolbar's background: piece left, middle or right, 26 high."""
    width = 1 if piece == 'middle' else 4
    c = Canvas(9, 26, (0, 0, 0), 0)
    c.round_rect(0, 0, 9, 26, 3, LINE)
    c.round_rect(1, 1, 8, 25, 2.5, FACE)
    x0 = {'left': 0, 'middle': 4, 'right': 5}[piece]
    return c.crop(x0, 0, x0 + width, 26).keyed(KEY)


def progress_bar(full):
    """The progress bar, empty or full, 100 x 10."""
    c = Canvas(100, 10, (255, 255, 255))
    c.frame(0, 0, 100, 10, LINE)
    if full:
        c.vgradient(1, 1, 99, 9, (120, 190, 240), BLUE)
    return c


def keyboard_icon():
    """The password edit's keyboard button, 18 x 18: a small keyboard with
    two rows of keys and the space bar."""
    c = Canvas(18, 18, (0, 0, 0), 0)
    c.round_rect(1, 4, 17, 14, 2, (90, 110, 130))
    c.round_rect(2, 5, 16, 13, 1.5, FACE)
    key = (70, 100, 130)
    for y, x0 in ((6, 3), (8, 4)):
        for k in range(4):
            c.rect(x0 + 3 * k, y, x0 + 3 * k + 2, y + 1, key)
    c.rect(5, 10, 13, 11, key)
    return c


def drag_cursor():
    """A contact being dragged, 32 x 32: the arrow with a small card below
    it; the hot spot is the arrow's tip."""
    c = Canvas(32, 32, (0, 0, 0), 0)
    c.round_rect(14, 19, 30, 31, 2, (0, 0, 0))
    c.round_rect(15, 20, 29, 30, 1.5, (255, 255, 255))
    c.rect(17, 22, 22, 28, BLUE)
    c.rect(23, 23, 28, 24, (90, 110, 130))
    c.rect(23, 26, 27, 27, (90, 110, 130))
    c.polygon([(10, 1), (10, 17), (13.5, 13.5), (16, 19), (18.5, 18), (16, 12.5), (21, 12.5)], (0, 0, 0))
    c.polygon([(11, 3.5), (11, 14.6), (13.8, 11.8), (16.4, 17.2), (17.2, 16.9), (14.6, 11.5), (18.4, 11.5)], (255, 255, 255))
    return c


def beta_medal():
    """The beta-test medal, 16 x 16 on white: a gold disc with a "B" hung
    from a blue ribbon."""
    c = Canvas(16, 16, (255, 255, 255))
    ribbon = (60, 110, 190)
    c.polygon([(3, 0), (7, 0), (9, 7), (5, 7)], ribbon)
    c.polygon([(9, 0), (13, 0), (11, 7), (7, 7)], shade(ribbon, 0.3))
    c.circle(8, 10.5, 5.2, (196, 140, 30))
    c.circle(8, 10.5, 4.0, (246, 200, 70))
    dark = (150, 100, 20)
    c.rect(6, 8, 7, 14, dark)
    c.rect(6, 8, 9, 9, dark)
    c.rect(6, 10, 9, 11, dark)
    c.rect(6, 13, 9, 14, dark)
    c.rect(9, 9, 10, 10, dark)
    c.rect(9, 11, 10, 13, dark)
    return c
