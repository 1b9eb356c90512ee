"""The main window's pictures in the default skin: the tall frame with its
blue header, the caption-row and tool-row buttons, the hover lines of the
nickname, signature and channel bar, the function-panel buttons, the
search bar and the curtain tabs; and the presence icons of Pixbank."""

from raster import Canvas, mix, shade
import skins
import tray

KEY = skins.KEY
HEADER = 112
BOTTOM = 64
CORNER = 60
STRIP = 10
WHITE = (255, 255, 255)


def frame_parts(theme=skins.VENEER):
    """The nine parts in part order: top-left, top, top-right, left,
    centre, right, bottom-left, bottom, bottom-right."""
    w, h = CORNER * 2 + STRIP, HEADER + STRIP + BOTTOM
    c = Canvas(w, h, theme.client)
    c.vgradient(0, 0, w, 29, theme.caption_top, theme.caption_bottom)
    c.vgradient(0, 29, w, HEADER, theme.caption_bottom, mix(theme.caption_bottom, theme.caption_top, 0.6))
    c.rect(0, HEADER - 1, w, HEADER, theme.border)
    c.vgradient(0, h - BOTTOM, w, h, theme.band, mix(theme.band, theme.line, 0.6))
    c.rect(0, h - BOTTOM, w, h - BOTTOM + 1, theme.line)
    c.rect(0, h - 32, w, h - 31, mix(theme.band, theme.line, 0.5))
    c.frame(0, 0, w, h, theme.border)
    return [
        c.crop(0, 0, CORNER, HEADER),
        c.crop(CORNER, 0, CORNER + STRIP, HEADER),
        c.crop(w - CORNER, 0, w, HEADER),
        c.crop(0, HEADER, 1, HEADER + STRIP),
        c.crop(1, HEADER, 1 + STRIP, HEADER + STRIP),
        c.crop(w - 1, HEADER, w, HEADER + STRIP),
        c.crop(0, h - BOTTOM, CORNER, h),
        c.crop(CORNER, h - BOTTOM, CORNER + STRIP, h),
        c.crop(w - CORNER, h - BOTTOM, w, h),
    ]


def head_over():
    """The frame drawn round the own head image while the pointer is on it."""
    c = Canvas(50, 50, (0, 0, 0), 0)
    c.round_rect(0, 0, 50, 50, 4, (255, 236, 150))
    for y in range(3, 47):
        for x in range(3, 47):
            c.px[y][x] = [0, 0, 0, 0]
    return c.keyed(KEY)


def _button(size, state, light):
    """A flat button face: nothing while normal, a soft plate on hover and
    a deeper one pressed."""
    w, h = size
    c = Canvas(w, h, (0, 0, 0), 0)
    if state == 'hover':
        c.round_rect(0, 0, w, h, 3, mix(light, WHITE, 0.35))
    elif state == 'pressed':
        c.round_rect(0, 0, w, h, 3, shade(light, 0.8))
    return c


def main_menu(state):
    c = _button((46, 24), state, (120, 180, 230))
    for k in range(3):
        c.rect(10, 7 + 4 * k, 22, 9 + 4 * k, WHITE)
    c.polygon([(28, 10), (36, 10), (32, 15)], WHITE)
    return c.keyed(KEY)


def tool_frame(state):
    return _button((24, 22), state, (150, 196, 236)).keyed(KEY)


def state_frame(state):
    return _button((22, 20), state, (120, 180, 230)).keyed(KEY)


def tool_icon(kind):
    c = Canvas(16, 16, (0, 0, 0), 0)
    ink = (36, 86, 150)
    if kind == 'find':
        c.ring(6.5, 6.5, 4.5, 1.6, ink)
        c.line(10, 10, 14, 14, 2.2, ink)
    elif kind == 'notebook':
        c.rect(3, 2, 13, 15, WHITE)
        c.frame(3, 2, 13, 15, ink)
        for k in range(3):
            c.rect(5, 5 + 3 * k, 11, 6 + 3 * k, ink)
    elif kind == 'messages':
        c.round_rect(1, 2, 15, 11, 3, (255, 210, 90))
        c.polygon([(4, 10), (8, 10), (4, 14)], (255, 210, 90))
    elif kind == 'channel':
        c.circle(8, 8, 6.5, (88, 170, 90))
        c.rect(7, 4, 9, 12, WHITE)
        c.rect(4, 7, 12, 9, WHITE)
    else:
        c.round_rect(1, 3, 15, 13, 2, (230, 120, 60))
        c.rect(3, 6, 13, 7, WHITE)
    return c


def hover_line(piece, colour):
    """Three slices of the band behind a hovered text line."""
    width = 1 if piece == 'middle' else 3
    c = Canvas(width, 16, colour)
    c.rect(0, 0, width, 1, shade(colour, 0.85))
    c.rect(0, 15, width, 16, shade(colour, 0.85))
    if piece == 'left':
        c.rect(0, 0, 1, 16, shade(colour, 0.85))
    elif piece == 'right':
        c.rect(2, 0, 3, 16, shade(colour, 0.85))
    return c


def leave_icon():
    c = Canvas(14, 14, (0, 0, 0), 0)
    c.circle(7, 7, 6.5, (210, 80, 70))
    c.line(4.5, 4.5, 9.5, 9.5, 1.6, WHITE)
    c.line(4.5, 9.5, 9.5, 4.5, 1.6, WHITE)
    return c


def func_button(state):
    c = Canvas(36, 30, (0, 0, 0), 0)
    if state == 'selected':
        c.round_rect(0, 0, 36, 30, 4, (204, 226, 246))
        c.round_rect(1, 1, 35, 29, 3, (232, 242, 252))
    else:
        c.round_rect(0, 0, 36, 30, 4, (220, 236, 250))
    return c.keyed(KEY)


def func_icon(kind):
    c = Canvas(16, 16, (0, 0, 0), 0)
    if kind == 'friends':
        c.circle(8, 5, 3.5, (60, 140, 210))
        c.round_rect(2, 9, 14, 16, 4, (60, 140, 210))
    elif kind == 'voice':
        c.round_rect(5, 1, 11, 11, 3, (90, 170, 90))
        c.rect(7, 11, 9, 15, (90, 170, 90))
        c.rect(4, 14, 12, 15, (90, 170, 90))
    else:
        c.round_rect(1, 4, 15, 13, 4, (200, 120, 60))
        c.rect(4, 8, 7, 9, WHITE)
        c.rect(5, 7, 6, 10, WHITE)
        c.circle(11, 8.5, 1.2, WHITE)
    return c


def search_bar(piece):
    theme = skins.VENEER
    width = {'left': 34, 'middle': 1, 'right': 20}[piece]
    c = Canvas(width, 30, mix(theme.client, theme.band, 0.5))
    c.rect(0, 29, width, 30, theme.line)
    box_top, box_bottom = 5, 25
    if piece == 'left':
        c.rect(4, box_top, width, box_bottom, WHITE)
        c.rect(4, box_top, width, box_top + 1, theme.line)
        c.rect(4, box_bottom - 1, width, box_bottom, theme.line)
        c.rect(4, box_top, 5, box_bottom, theme.line)
        c.ring(17, 14, 4.5, 1.5, (120, 140, 160))
        c.line(20.5, 17.5, 24, 21, 2, (120, 140, 160))
    elif piece == 'middle':
        c.rect(0, box_top, 1, box_bottom, WHITE)
        c.rect(0, box_top, 1, box_top + 1, theme.line)
        c.rect(0, box_bottom - 1, 1, box_bottom, theme.line)
    else:
        c.rect(0, box_top, width - 4, box_bottom, WHITE)
        c.rect(0, box_top, width - 4, box_top + 1, theme.line)
        c.rect(0, box_bottom - 1, width - 4, box_bottom, theme.line)
        c.rect(width - 5, box_top, width - 4, box_bottom, theme.line)
    return c


def curtain_tab(state, piece):
    height = 20
    theme = skins.VENEER
    width = 1 if piece == 'middle' else 3
    top, bottom = {'normal': (theme.band, mix(theme.band, theme.line, 0.5)),
                   'hover': (WHITE, theme.band),
                   'active': (mix(theme.caption_top, WHITE, 0.5), mix(theme.caption_top, WHITE, 0.2))}[state]
    c = Canvas(width, height, top)
    c.vgradient(0, 0, width, height, top, bottom)
    c.rect(0, height - 1, width, height, theme.line)
    if piece == 'left':
        c.rect(0, 0, 1, height, theme.line)
    elif piece == 'right':
        c.rect(2, 0, 3, height, theme.line)
    return c


TAB_MASK = (0, 128, 128)


def flock_icon():
    """A flock: a member in front of two others."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    back = (120, 175, 225)
    for x in (4, 12):
        c.circle(x, 5, 2.6, back)
        c.round_rect(x - 4, 8, x + 4, 14, 3, back)
    front = (40, 120, 200)
    c.circle(8, 6, 3.2, WHITE)
    c.circle(8, 6, 2.7, front)
    c.round_rect(2.5, 10, 13.5, 16, 3.5, WHITE)
    c.round_rect(3, 10.5, 13, 16, 3.2, front)
    return c


def quiet_flock_icon():
    """A flock whose messages come without notice: the flock in grey."""
    c = flock_icon()
    for y in range(c.height):
        for x in range(c.width):
            r, g, b, a = c.px[y][x]
            grey = int(0.3 * r + 0.59 * g + 0.11 * b)
            c.px[y][x] = [grey, grey, grey, a]
    return c


def recent_icon():
    """The recent contacts: a clock."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 8, 7, (60, 140, 210))
    c.circle(8, 8, 5.6, WHITE)
    c.line(8, 8, 8, 4, 1.5, (50, 70, 100))
    c.line(8, 8, 11, 9.5, 1.5, (50, 70, 100))
    return c


def page_tab_icon(kind):
    """A page tab's icon, 24 x 30 over the mask colour; the same for the
    normal, active and hover states."""
    c = Canvas(24, 30, TAB_MASK)
    draw = {'friends': lambda: func_icon('friends'), 'groups': flock_icon, 'recent': recent_icon}[kind]
    c.paste(draw(), 4, 7)
    return c


STATE_COLOURS = {'online': (70, 180, 80), 'busy': (220, 70, 60), 'mute': (150, 110, 200), 'away': (240, 180, 40),
                 'invisible': (140, 170, 200), 'offline': (160, 160, 160)}


def state_icon(kind):
    c = Canvas(16, 16, (0, 0, 0), 0)
    colour = STATE_COLOURS[kind]
    c.circle(8, 8, 6.5, shade(colour, 0.75))
    c.circle(8, 8, 5.2, colour)
    if kind == 'invisible':
        c.circle(8, 8, 3, WHITE)
    elif kind == 'busy':
        c.rect(5, 7, 11, 9, WHITE)
    elif kind == 'away':
        c.rect(7, 4, 9, 9, WHITE)
        c.rect(7, 8, 11, 10, WHITE)
    elif kind == 'mute':
        c.line(5, 5, 11, 11, 1.6, WHITE)
    return c


def palette_icon(hover):
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 8, 6.5, WHITE if hover else (230, 240, 250))
    for k, colour in enumerate(((220, 70, 60), (70, 180, 80), (60, 130, 220))):
        c.circle(5 + 3 * k, 7 + (k % 2), 1.6, colour)
    return c


def group_arrow(expanded):
    c = Canvas(16, 16, (255, 255, 255))
    ink = (90, 110, 130)
    if expanded:
        c.polygon([(4, 6), (12, 6), (8, 11)], ink)
    else:
        c.polygon([(6, 4), (11, 8), (6, 12)], ink)
    return c


def veneer_entries(Entry):
    e = []
    for rid, pic in zip([216, 217, 218, 213, 214, 215, 210, 211, 212], frame_parts()):
        e.append(Entry(rid, 'BITMAP', lambda p=pic: p))
    e.append(Entry(172, 'BITMAP', head_over))
    for rid, state in ((192, 'pressed'), (193, 'normal'), (194, 'hover')):
        e.append(Entry(rid, 'BITMAP', lambda s=state: main_menu(s)))
    for rid, state in ((219, 'pressed'), (220, 'normal'), (221, 'hover')):
        e.append(Entry(rid, 'BITMAP', lambda s=state: tool_frame(s)))
    for rid, state in ((258, 'normal'), (259, 'hover')):
        e.append(Entry(rid, 'BITMAP', lambda s=state: state_frame(s)))
    for rid, kind in ((2004, 'find'), (2005, 'messages'), (2006, 'notebook'), (2007, 'channel'), (2008, 'card')):
        e.append(Entry(rid, 'ICON', lambda k=kind: tool_icon(k)))
    hover = mix(skins.VENEER.caption_top, WHITE, 0.3)
    pressed = shade(skins.VENEER.caption_bottom, 0.9)
    channel = skins.VENEER.band
    for ids, colour in (((260, 262, 261), hover), ((446, 447, 448), channel), ((443, 444, 445), pressed)):
        for rid, piece in zip(ids, ('left', 'middle', 'right')):
            e.append(Entry(rid, 'BITMAP', lambda p=piece, c=colour: hover_line(p, c)))
    e.append(Entry(718, 'ICON', leave_icon))
    e.append(Entry(263, 'BITMAP', lambda: func_button('selected')))
    e.append(Entry(265, 'BITMAP', lambda: func_button('hover')))
    for rid, kind in ((2000, 'friends'), (2001, 'voice'), (2002, 'games')):
        e.append(Entry(rid, 'ICON', lambda k=kind: func_icon(k)))
    for rid, piece in ((248, 'left'), (249, 'middle'), (250, 'right')):
        e.append(Entry(rid, 'BITMAP', lambda p=piece: search_bar(p)))
    for ids, state in (((269, 272, 275), 'normal'), ((271, 274, 277), 'hover'), ((270, 273, 276), 'active')):
        for rid, piece in zip(ids, ('left', 'middle', 'right')):
            e.append(Entry(rid, 'BITMAP', lambda s=state, p=piece: curtain_tab(s, p)))
    for ids, kind in (((397, 396, 398), 'friends'), ((403, 402, 404), 'groups'), ((400, 399, 401), 'recent')):
        for rid in ids:
            e.append(Entry(rid, 'BITMAP', lambda k=kind: page_tab_icon(k)))
    return e


def hint_row_icon(kind):
    """The empty flock page's rows: create a flock, find one, how to create
    one, create a discussion group."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    blue = (60, 130, 200)
    if kind == 'create':
        c.circle(8, 8, 7, (80, 165, 90))
        c.rect(7, 4, 9, 12, WHITE)
        c.rect(4, 7, 12, 9, WHITE)
    elif kind == 'find':
        c.ring(6.5, 6.5, 4.5, 1.6, blue)
        c.line(10, 10, 14, 14, 2.2, blue)
    elif kind == 'help':
        c.circle(8, 8, 7, (240, 170, 50))
        c.rect(7, 3, 9, 9, WHITE)
        c.rect(7, 11, 9, 13, WHITE)
    else:
        c.round_rect(1, 1, 11, 8, 2, blue)
        c.round_rect(5, 6, 15, 13, 2, (110, 175, 230))
        c.polygon([(11, 12), (14, 12), (14, 15)], (110, 175, 230))
    return c


def pixbank_entries(Entry):
    e = []
    for rid, kind in ((110, 'create'), (112, 'find'), (111, 'help'), (109, 'discuss')):
        e.append(Entry(rid, 'ICON', lambda k=kind: hint_row_icon(k)))
    for rid, kind in ((430, 'away'), (431, 'busy'), (432, 'invisible'), (433, 'offline'), (434, 'online'), (435, 'mute')):
        e.append(Entry(rid, 'ICON', lambda k=kind: state_icon(k)))
    e.append(Entry(535, 'ICON', lambda: palette_icon(False)))
    e.append(Entry(536, 'ICON', lambda: palette_icon(True)))
    e.append(Entry(338, 'BITMAP', lambda: group_arrow(True)))
    e.append(Entry(337, 'BITMAP', lambda: group_arrow(False)))
    # The groups tree's flocks: one that notifies, and a quiet one.
    e.append(Entry(741, 'BITMAP', lambda: flock_icon().flatten((255, 255, 255))))
    e.append(Entry(742, 'BITMAP', lambda: quiet_flock_icon().flatten((255, 255, 255))))
    return e


PINK = (214, 96, 160)


def tray_state_icon(kind, female):
    """The tray icon of a presence state: the program's badge (pink for a
    female user) with the state's dot at its lower right."""
    c = tray._badge(16, PINK if female else tray.BLUE)
    colour = STATE_COLOURS[kind]
    c.circle(12, 12, 3.8, WHITE)
    c.circle(12, 12, 2.8, colour)
    return c


def vorna_entries(Entry):
    """The tray icons per presence state that Vorna.exe carries besides its
    window icons 265 (online) and 229 (offline)."""
    e = []
    for rid, kind in ((227, 'busy'), (230, 'mute'), (226, 'away'), (228, 'invisible')):
        e.append(Entry(rid, 'ICON', lambda k=kind: tray_state_icon(k, False)))
    for rid, kind in ((266, 'online'), (233, 'busy'), (236, 'mute'), (232, 'away'), (234, 'invisible'), (235, 'offline')):
        e.append(Entry(rid, 'ICON', lambda k=kind: tray_state_icon(k, True)))
    return e
