"""The channel order pane's two buttons in the general image library,
51 x 16: 223 moves a row up, 222 moves it down; a light button with an
arrow and its word."""

from raster import Canvas

BORDER = (120, 160, 200)
INK = (30, 80, 150)


def _button(up):
    c = Canvas(51, 16, (255, 255, 255))
    c.vgradient(0, 0, 51, 16, (252, 253, 255), (214, 230, 246))
    c.rect(0, 0, 51, 1, BORDER)
    c.rect(0, 15, 51, 16, BORDER)
    c.rect(0, 0, 1, 16, BORDER)
    c.rect(50, 0, 51, 16, BORDER)
    if up:
        c.polygon([(25, 3), (32, 11), (18, 11)], INK)
        c.rect(23, 11, 28, 14, INK)
    else:
        c.polygon([(25, 13), (32, 5), (18, 5)], INK)
        c.rect(23, 2, 28, 5, INK)
    return c


def pixbank_entries(Entry):
    return [Entry(223, 'BITMAP', lambda: _button(True)), Entry(222, 'BITMAP', lambda: _button(False))]
