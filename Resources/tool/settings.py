"""Pictures of the settings window in the skin library: the category tabs
on its left, the panel behind its head image and navigation lists, the
frames over the head image and the head shown when there is none."""

import skins
from raster import Canvas, mix

WHITE = (255, 255, 255)
# The tab window's buttons are 24 pixels high.
TAB_HEIGHT = 24
# The head image of the window, and its frames laid over it.
HEAD_SIZE = 100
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


def head_frame(state):
    """state normal, hover or pressed: a border over the head image, the
    key colour elsewhere so the head shows through."""
    theme = skins.VENEER
    n = HEAD_SIZE
    c = Canvas(n, n, skins.KEY)
    if state == 'normal':
        c.frame(0, 0, n, n, theme.line)
        return c
    outer = theme.accent if state == 'hover' else theme.border
    c.frame(0, 0, n, n, outer)
    c.frame(1, 1, n - 1, n - 1, outer)
    inner = mix(theme.accent, WHITE, 0.6) if state == 'hover' else mix(theme.border, WHITE, 0.3)
    c.frame(2, 2, n - 2, n - 2, inner)
    return c


def no_head():
    """A grey figure: the head of a kind the window does not know."""
    n = float(HEAD_SIZE)
    c = Canvas(HEAD_SIZE, HEAD_SIZE, (236, 240, 245))
    figure = (178, 188, 200)
    c.ellipse(0.5 * n, 1.02 * n, 0.38 * n, 0.3 * n, figure)
    c.circle(0.5 * n, 0.42 * n, 0.2 * n, figure)
    return c


def head_entries(Entry):
    e = [Entry(rid, 'BITMAP', lambda s=state: head_frame(s))
         for rid, state in ((180, 'normal'), (181, 'hover'), (179, 'pressed'))]
    e.append(Entry(702, 'BITMAP', no_head))
    return e


def veneer_entries(Entry):
    e = [Entry(182, 'BITMAP', list_panel)]
    for ids, state in (((455, 458, 461), 'normal'), ((457, 460, 463), 'hover'), ((456, 459, 462), 'active')):
        for rid, piece in zip(ids, ('left', 'middle', 'right')):
            e.append(Entry(rid, 'BITMAP', lambda s=state, p=piece: category_tab(s, p)))
    return e + head_entries(Entry)
