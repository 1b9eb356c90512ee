"""The channel settings window's pictures: its tab column with the selected
tab, and the change-icon button under the channel's head picture (normal,
hover, disabled)."""

from raster import Canvas

LINE = (133, 180, 199)
INK = (40, 90, 140)


def tab_column():
    """A pale column, a little darker at its foot, with a line at its right."""
    w, h = 130, 340
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, (246, 250, 253), (222, 236, 247))
    c.rect(w - 1, 0, w, h, LINE)
    return c


def selected_tab():
    """A white tab, open to the right where the page stands."""
    c = Canvas(126, 20)
    c.rect(0, 0, 126, 20, LINE)
    c.rect(1, 1, 126, 19, (255, 255, 255))
    return c


HOVER = (230, 90, 20)
GREY = (170, 170, 170)


def page_arrow(forward, ink):
    """The contribution page's paging buttons: a round mark with an arrow
    pointing to the next (forward) or the previous page."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(7.5, 7.5, 7, ink)
    c.circle(7.5, 7.5, 5.8, (255, 255, 255))
    if forward:
        c.polygon([(5.5, 4), (11, 7.5), (5.5, 11)], ink)
    else:
        c.polygon([(9.5, 4), (4, 7.5), (9.5, 11)], ink)
    return c


def change_head_button(face, ink):
    """A small rounded button with a picture and a turning arrow."""
    c = Canvas(46, 18, (255, 255, 255))
    c.round_rect(0, 0, 46, 18, 3, LINE)
    c.round_rect(1, 1, 45, 17, 2, face)
    c.frame(9, 4, 23, 14, ink)
    c.polygon([(11, 12), (15, 8), (18, 11), (20, 9), (22, 12)], ink)
    c.arc(33, 9, 4.5, 40, 320, 1.4, ink)
    c.polygon([(36, 2), (39, 6), (35, 7)], ink)
    return c


def pixbank_entries(Entry):
    return [Entry(411, 'BITMAP', tab_column), Entry(414, 'BITMAP', selected_tab),
            Entry(526, 'ICON', lambda: page_arrow(True, INK)), Entry(668, 'ICON', lambda: page_arrow(True, HOVER)),
            Entry(527, 'ICON', lambda: page_arrow(True, GREY)), Entry(528, 'ICON', lambda: page_arrow(False, INK)),
            Entry(669, 'ICON', lambda: page_arrow(False, HOVER)), Entry(529, 'ICON', lambda: page_arrow(False, GREY)),
            Entry(464, 'BITMAP', lambda: change_head_button((232, 242, 250), INK)),
            Entry(466, 'BITMAP', lambda: change_head_button((210, 230, 248), INK)),
            Entry(465, 'BITMAP', lambda: change_head_button((236, 236, 236), (170, 170, 170)))]
