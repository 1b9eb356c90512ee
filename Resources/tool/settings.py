"""Pictures of the settings window in the skin library: the category tabs
on its left and the panel behind its head image and navigation lists."""

import skins
from raster import Canvas, mix

WHITE = (255, 255, 255)
# The tab window's buttons are 24 pixels high.
TAB_HEIGHT = 24
# The left column of the window: the list width and the height between the
# caption strip and the bottom band of the 540 x 430 window.
PANEL_SIZE = (130, 368)


def category_tab(state, piece):
    """state normal, hover or active; piece left, middle (tiled) or right."""
    theme = skins.VENEER
    width = 1 if piece == 'middle' else 3
    top, bottom, edge = {
        'normal': (WHITE, theme.band, theme.line),
        'hover': (WHITE, mix(theme.band, WHITE, 0.5), mix(theme.line, theme.accent, 0.4)),
        'active': (mix(theme.caption_top, WHITE, 0.6), mix(theme.caption_top, WHITE, 0.3), theme.caption_bottom),
    }[state]
    c = Canvas(width, TAB_HEIGHT, top)
    c.vgradient(0, 0, width, TAB_HEIGHT, top, bottom)
    c.rect(0, 0, width, 1, edge)
    c.rect(0, TAB_HEIGHT - 1, width, TAB_HEIGHT, edge)
    if piece == 'left':
        c.rect(0, 0, 1, TAB_HEIGHT, edge)
    elif piece == 'right':
        c.rect(2, 0, 3, TAB_HEIGHT, edge)
    return c


def list_panel():
    """Light at the head, a little deeper towards the lists, with a line
    against the page on the right."""
    theme = skins.VENEER
    w, h = PANEL_SIZE
    c = Canvas(w, h, theme.client)
    c.vgradient(0, 0, w - 1, h, WHITE, theme.client)
    c.rect(w - 1, 0, w, h, theme.line)
    return c


def veneer_entries(Entry):
    e = [Entry(182, 'BITMAP', list_panel)]
    for ids, state in (((455, 458, 461), 'normal'), ((457, 460, 463), 'hover'), ((456, 459, 462), 'active')):
        for rid, piece in zip(ids, ('left', 'middle', 'right')):
            e.append(Entry(rid, 'BITMAP', lambda s=state, p=piece: category_tab(s, p)))
    return e
