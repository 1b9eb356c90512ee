"""The icons of the client's message boxes, drawn at 32 x 32 with alpha:
error, warning, information, question and the general notice."""

from raster import Canvas, shade

WHITE = (255, 255, 255)


def _disc(colour):
    c = Canvas(32, 32, (0, 0, 0), 0)
    c.circle(16, 16, 14.5, shade(colour, -0.3))
    c.circle(16, 16, 13.5, colour)
    c.circle(16, 13, 9, shade(colour, 0.18))
    c.circle(16, 16, 11, colour)
    return c


def _letter_i(c, colour):
    c.circle(16, 9.5, 2.2, colour)
    c.round_rect(14, 13, 18, 25, 1.2, colour)


def box_icon(kind):
    if kind == 'error':
        c = _disc((214, 52, 44))
        c.line(11, 11, 21, 21, 3.2, WHITE)
        c.line(11, 21, 21, 11, 3.2, WHITE)
        return c
    if kind == 'warning':
        c = Canvas(32, 32, (0, 0, 0), 0)
        c.polygon([(16, 2), (31, 29), (1, 29)], (168, 120, 10))
        c.polygon([(16, 4.5), (29, 28), (3, 28)], (250, 198, 42))
        c.round_rect(14.3, 11, 17.7, 21, 1.2, (60, 44, 10))
        c.circle(16, 24.5, 1.9, (60, 44, 10))
        return c
    if kind == 'question':
        c = _disc((44, 112, 200))
        c.arc(16, 12, 4.5, 180, 90, 3.0, WHITE)
        c.line(16, 16.5, 16, 19.5, 3.0, WHITE)
        c.circle(16, 24, 1.9, WHITE)
        return c
    if kind == 'information':
        c = _disc((52, 150, 86))
        _letter_i(c, WHITE)
        return c
    c = _disc((44, 112, 200))
    _letter_i(c, WHITE)
    return c
