"""The screen capture's pictures in Vorna.exe: the tool bar's background
and its button states, the icons of its ten buttons (the text icon also
stands beside the font-size picker) and the capture's cross-hair cursor.

The bar is light blue like the colour bar and the font-size picker beside
it; a button at rest is the bar itself, so only the hovered and pressed
ones stand out."""

from raster import Canvas, shade

BAR_TOP = (236, 246, 252)
BAR_BOTTOM = (201, 232, 245)
BAR_EDGE = (146, 200, 226)
HOVER = (255, 244, 204)
HOVER_EDGE = (230, 180, 80)
PRESSED = (250, 214, 140)
INK = (40, 70, 110)
RED = (214, 52, 44)
GREEN = (52, 150, 70)
BLUE = (40, 110, 200)

BAR_WIDTH, BAR_HEIGHT = 210, 21
BUTTON = 21
ICON = 18


def bar_background():
    """210 x 21: a soft gradient with a one-pixel edge."""
    c = Canvas(BAR_WIDTH, BAR_HEIGHT)
    c.vgradient(0, 0, BAR_WIDTH, BAR_HEIGHT, BAR_TOP, BAR_BOTTOM)
    c.frame(0, 0, BAR_WIDTH, BAR_HEIGHT, BAR_EDGE)
    return c


def button(state):
    """One 21 x 21 button: 'normal' is the bar's own gradient, 'hover' and
    'pressed' a warm plate with a rounded edge."""
    c = Canvas(BUTTON, BUTTON)
    c.vgradient(0, 0, BUTTON, BUTTON, BAR_TOP, BAR_BOTTOM)
    if state == 'normal':
        return c
    face = HOVER if state == 'hover' else PRESSED
    c.round_rect(1, 1, BUTTON - 1, BUTTON - 1, 2.5, HOVER_EDGE)
    c.round_rect(2, 2, BUTTON - 2, BUTTON - 2, 2, face)
    return c


def _icon(draw):
    """18 x 18 with the drawing in its middle 16 x 16."""
    inner = Canvas(16, 16, (0, 0, 0), 0)
    draw(inner)
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.paste(inner, 1, 1)
    return c


def _rectangle(c):
    c.frame(2, 3, 14, 13, RED)
    c.frame(3, 4, 13, 12, RED)


def _ellipse(c):
    c.ring(8, 8, 5.5, 1.8, RED)


def _text(c):
    c.polygon([(3, 14), (7, 2), (9, 2), (13, 14), (11, 14), (8, 5), (5, 14)], INK)
    c.rect(5, 9, 11, 11, INK)


def _arrow(c):
    c.line(3, 13, 11, 5, 1.8, RED)
    c.polygon([(14, 2), (13.5, 9), (7, 2.5)], RED)


def _pencil(c):
    c.line(4, 12, 12, 4, 3.2, (240, 170, 50))
    c.line(12, 4, 13.5, 2.5, 3.2, shade(RED, 0.2))
    c.polygon([(2, 14), (2.8, 10.6), (5.4, 13.2)], INK)


def _curved_arrow(c, forward):
    """The redo (forward) or undo arrow: an arc with a head at its end."""
    if forward:
        c.arc(8, 9, 5, 180, 330, 1.8, BLUE)
        c.polygon([(14.5, 4), (14.5, 10), (9, 8.5)], BLUE)
    else:
        c.arc(8, 9, 5, 210, 360, 1.8, BLUE)
        c.polygon([(1.5, 4), (1.5, 10), (7, 8.5)], BLUE)


def _redo(c):
    _curved_arrow(c, True)


def _undo(c):
    _curved_arrow(c, False)


def _save(c):
    """A disk."""
    c.round_rect(2, 2, 14, 14, 1.5, BLUE)
    c.rect(5, 3, 11, 7, (255, 255, 255))
    c.rect(9, 4, 10, 6, BLUE)
    c.rect(4, 9, 12, 13, (225, 235, 248))


def _exit(c):
    c.line(4, 4, 12, 12, 2.4, RED)
    c.line(12, 4, 4, 12, 2.4, RED)


def _finish(c):
    c.line(3, 8.5, 6.5, 12, 2.4, GREEN)
    c.line(6.5, 12, 13, 4, 2.4, GREEN)


ICONS = ((532, _rectangle), (455, _ellipse), (490, _text), (429, _arrow), (530, _pencil), (533, _redo),
         (569, _undo), (537, _save), (456, _exit), (522, _finish))


def cross_cursor():
    """32 x 32 cross hairs, white with a black edge so they show over any
    screen, with a gap at the hot spot (16, 16)."""
    c = Canvas(32, 32, (0, 0, 0), 0)
    for colour, grow in (((0, 0, 0), 1), ((255, 255, 255), 0)):
        c.rect(16 - grow, 3 - grow, 17 + grow, 13 + grow, colour)
        c.rect(16 - grow, 20 - grow, 17 + grow, 30 + grow, colour)
        c.rect(3 - grow, 16 - grow, 13 + grow, 17 + grow, colour)
        c.rect(20 - grow, 16 - grow, 30 + grow, 17 + grow, colour)
    c.set(16, 16, (200, 0, 0))
    return c


CURSOR_HOT_SPOT = (16, 16)


def vorna_entries(Entry):
    e = [Entry(109, 'BITMAP', lambda: button('normal')), Entry(110, 'BITMAP', lambda: button('hover')),
         Entry(111, 'BITMAP', lambda: button('pressed')), Entry(112, 'BITMAP', bar_background)]
    e += [Entry(rid, 'ICON', lambda draw=draw: _icon(draw)) for rid, draw in ICONS]
    e.append(Entry(303, 'CURSOR', cross_cursor, hot_spot=CURSOR_HOT_SPOT))
    return e
