"""Draws the pictures of one resource library and writes its resource
script, for windres to compile into the library.

    build.py --library Pixbank --out DIR

writes DIR/Pixbank.rc, the pictures under DIR/Pixbank/ and a contact
sheet DIR/Pixbank-sheet.png to look at. The catalogue below is the one
place that says which picture lies behind which resource id.
"""

import argparse
import os
import sys

# The tool runs from the source tree; keep that tree free of byte code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animations  # noqa: E402
import announce  # noqa: E402
import capture  # noqa: E402
import channelorder  # noqa: E402
import channeltips  # noqa: E402
import channelwin  # noqa: E402
import channelpane  # noqa: E402
import chatpanes  # noqa: E402
import chatwin  # noqa: E402
import controls  # noqa: E402
import customhead  # noqa: E402
import dice  # noqa: E402
import extras  # noqa: E402
import faces  # noqa: E402
import facemanager  # noqa: E402
import flockpanes  # noqa: E402
import flocksettings  # noqa: E402
import channelsettings  # noqa: E402
import fontbar  # noqa: E402
import formats  # noqa: E402
import headicons  # noqa: E402
import heads  # noqa: E402
import mainwin  # noqa: E402
import menuicons  # noqa: E402
import micbar  # noqa: E402
import notices  # noqa: E402
import obscuresearch  # noqa: E402
import palette  # noqa: E402
import records  # noqa: E402
import recordsmgr  # noqa: E402
import search  # noqa: E402
import privatechat  # noqa: E402
import settings  # noqa: E402
import skins  # noqa: E402
import tray  # noqa: E402
import voice  # noqa: E402
import discusschat  # noqa: E402
from raster import Canvas  # noqa: E402


class Entry:
    """One resource: id, kind (BITMAP, ICON, CURSOR or GIF) and how to draw
    it; a cursor also where it points."""

    def __init__(self, rid, kind, draw, bits=24, hot_spot=(10, 1)):
        self.rid = rid
        self.kind = kind
        self.draw = draw
        self.bits = bits
        self.hot_spot = hot_spot


def frame_entries(theme, ids):
    """ids in part order: top-left, top, top-right, left, centre, right,
    bottom-left, bottom, bottom-right."""
    parts = skins.frame_parts(theme)
    return [Entry(rid, 'BITMAP', (lambda p=p: p)) for rid, p in zip(ids, parts)]


def caption_entries(kind, ids, size, key, danger=False):
    """ids as (pressed, normal, hover)."""
    pics = skins.caption_buttons(kind, size, key, danger)
    return [Entry(rid, 'BITMAP', (lambda p=p: p)) for rid, p in zip(ids, pics)]


def push_entries(ids):
    """ids as (normal, hover, pressed, disabled), the order SetImageID takes."""
    pics = skins.push_buttons()
    return [Entry(rid, 'BITMAP', (lambda p=p: p)) for rid, p in zip(ids, pics)]


def panelset():
    e = frame_entries(skins.PANELSET, [137, 138, 139, 134, 135, 136, 131, 132, 133])
    e += caption_entries('close', [171, 172, 173], (30, 20), skins.KEY, True)
    e += caption_entries('min', [174, 175, 176], (30, 20), skins.KEY)
    e += push_entries([129, 130, 128, 127])
    e += [Entry(117 + i, 'BITMAP', lambda i=i: palette.colour_swatch(i)) for i in range(8)]
    e += [Entry(200 + i, 'BITMAP', lambda i=i: palette.shading_swatch(i)) for i in range(9)]
    e.append(Entry(222, 'BITMAP', palette.about_banner))
    e += animations.panelset_entries(Entry)
    e += customhead.panelset_entries(Entry)
    # The face picker's tabs and the face dialogs' push buttons.
    e += [Entry(rid, 'BITMAP', lambda state=state: faces.picker_tab(state))
          for rid, state in ((184, 'normal'), (185, 'hover'), (183, 'selected'))]
    e += push_entries([333, 335, 334, 336])
    e += facemanager.panelset_entries(Entry)
    e += dice.panelset_entries(Entry)
    return e


def veneer():
    e = frame_entries(skins.VENEER, [164, 165, 166, 161, 162, 163, 158, 159, 160])
    e.append(Entry(157, 'BITMAP', lambda: skins.resize_grip(skins.VENEER)))
    # The skin's close buttons are drawn over black, their key colour.
    e += caption_entries('close', [195, 196, 197], (27, 20), skins.BLACK_KEY, True)
    e += caption_entries('close', [198, 199, 200], (27, 20), skins.BLACK_KEY, True)
    e += caption_entries('max', [201, 202, 203], (27, 20), skins.KEY)
    e += caption_entries('restore', [204, 205, 206], (27, 20), skins.KEY)
    e += caption_entries('min', [207, 208, 209], (27, 20), skins.KEY)
    e.append(Entry(244, 'BITMAP', lambda: skins.scroll_grid(skins.VENEER)))
    e.append(Entry(439, 'BITMAP', lambda: skins.scroll_grid(skins.PANELSET)))
    e += push_entries([333, 335, 334, 336])
    for state, ids in (('normal', (391, 388, 394)), ('active', (393, 387, 390)), ('hover', (392, 389, 395))):
        for rid, piece in zip(ids, ('left', 'middle', 'right')):
            e.append(Entry(rid, 'BITMAP', lambda state=state, piece=piece: palette.tab_piece(state, piece)))
    for index in range(9):
        for base, kind in ((1000, 'background'), (1009, 'chat'), (1018, 'voice')):
            e.append(Entry(base + index, 'BITMAP', lambda kind=kind, index=index: skins.shading(kind, index)))
    e += mainwin.veneer_entries(Entry)
    e += settings.veneer_entries(Entry)
    e += animations.veneer_entries(Entry)
    e += customhead.veneer_entries(Entry)

    e += chatpanes.veneer_entries(Entry)
    e += [Entry(405, 'BITMAP', lambda: extras.tab_drop_down(False)), Entry(406, 'BITMAP', lambda: extras.tab_drop_down(True))]
    for rid, piece in ((442, 'left'), (441, 'middle'), (440, 'right')):
        e.append(Entry(rid, 'BITMAP', lambda piece=piece: extras.toolbar_bar(piece)))
    e += [Entry(473, 'BITMAP', lambda: extras.progress_bar(False)), Entry(474, 'BITMAP', lambda: extras.progress_bar(True))]
    e += chatwin.veneer_entries(Entry)
    e += fontbar.veneer_entries(Entry)
    e += records.veneer_entries(Entry)
    e += recordsmgr.veneer_entries(Entry)
    e += obscuresearch.veneer_entries(Entry)
    e += voice.veneer_entries(Entry)
    # The channel window's whisper panel.
    e += frame_entries(skins.PANELSET, list(range(415, 424)))
    e += channelpane.veneer_entries(Entry)
    e += announce.veneer_entries(Entry)
    return e


def pixbank():
    c = controls
    e = [Entry(124, 'BITMAP', c.colour_reference), Entry(125, 'BITMAP', c.selected_item)]
    e += [Entry(220, 'BITMAP', lambda: c.check_box('normal')), Entry(221, 'BITMAP', lambda: c.check_box('hover')),
          Entry(279, 'BITMAP', lambda: c.check_box('disabled')), Entry(277, 'ICON', c.check_mark)]
    e += [Entry(244, 'BITMAP', lambda: c.radio('normal')), Entry(245, 'BITMAP', lambda: c.radio('hover')),
          Entry(278, 'BITMAP', lambda: c.radio('disabled')), Entry(276, 'ICON', c.radio_dot)]
    e += [Entry(230, 'BITMAP', lambda: c.header_piece('edge', False)),
          Entry(228, 'BITMAP', lambda: c.header_piece('background', False)),
          Entry(226, 'BITMAP', lambda: c.header_piece('divider', False)),
          Entry(231, 'BITMAP', lambda: c.header_piece('edge', True)),
          Entry(229, 'BITMAP', lambda: c.header_piece('background', True)),
          Entry(227, 'BITMAP', lambda: c.header_piece('divider', True)),
          Entry(225, 'BITMAP', lambda: c.sort_arrow(True)), Entry(224, 'BITMAP', lambda: c.sort_arrow(False))]
    e += [Entry(233, 'BITMAP', lambda: c.combo_button('normal')), Entry(234, 'BITMAP', lambda: c.combo_button('hover')),
          Entry(232, 'BITMAP', lambda: c.combo_button('pressed'))]
    e += [Entry(238, 'BITMAP', lambda: c.edit_frame('top')), Entry(236, 'BITMAP', lambda: c.edit_frame('left')),
          Entry(237, 'BITMAP', lambda: c.edit_frame('right'))]
    e += [Entry(239, 'BITMAP', lambda: c.check_cell(True)), Entry(240, 'BITMAP', lambda: c.check_cell(False))]
    e += [Entry(241, 'BITMAP', lambda: c.menu_highlight('left')), Entry(242, 'BITMAP', lambda: c.menu_highlight('middle')),
          Entry(243, 'BITMAP', lambda: c.menu_highlight('right'))]
    for rid, piece in ((246, 'left'), (247, 'middle'), (248, 'right')):
        e.append(Entry(rid, 'BITMAP', lambda piece=piece: c.slider_channel(piece, False)))
    for rid, piece in ((257, 'left'), (258, 'middle'), (259, 'right')):
        e.append(Entry(rid, 'BITMAP', lambda piece=piece: c.slider_channel(piece, True)))
    e.append(Entry(253, 'BITMAP', c.slider_single))
    e.append(Entry(251, 'BITMAP', lambda: c.slider_thumb('normal')))
    # The soft keyboard: its panel, the key caps by look and piece, the
    # close button.
    e.append(Entry(280, 'BITMAP', extras.keyboard_background))
    for look in range(3):
        for piece in range(3):
            e.append(Entry(281 + 3 * look + piece, 'BITMAP', lambda look=look, piece=piece: extras.key_cap(look, piece)))
    e += [Entry(290, 'BITMAP', lambda: extras.keyboard_close(False)), Entry(291, 'BITMAP', lambda: extras.keyboard_close(True))]
    e += [Entry(252, 'BITMAP', lambda: palette.thumb('hue')), Entry(250, 'BITMAP', lambda: palette.thumb('brightness'))]
    for rid, state in ((254, 'normal'), (255, 'hot'), (256, 'pressed'), (292, 'disabled')):
        e.append(Entry(rid, 'BITMAP', lambda state=state: c.slider_thumb(state)))
    e.append(Entry(263, 'BITMAP', c.calendar_background))
    for kind, ids in (('prevyear', (275, 273, 274)), ('prevmonth', (269, 267, 268)), ('nextmonth', (266, 264, 265)),
                      ('nextyear', (272, 270, 271)), ('close', (262, 260, 261))):
        for rid, state in zip(ids, ('pressed', 'normal', 'hot')):
            e.append(Entry(rid, 'BITMAP', lambda kind=kind, state=state: c.calendar_button(kind, state)))
    e.append(Entry(304, 'CURSOR', c.hand_cursor))
    e += [Entry(739, 'ICON', extras.keyboard_icon), Entry(302, 'CURSOR', extras.drag_cursor)]
    # The medal button's four states, one picture.
    e.append(Entry(436, 'BITMAP', extras.beta_medal))
    # Message-box icons by icon kind: 0 error, 1 warning, 3 information,
    # 2 question, any other kind the general notice.
    for rid, kind in ((469, 'error'), (470, 'warning'), (471, 'information'), (472, 'question'), (473, 'notice')):
        e.append(Entry(rid, 'ICON', lambda kind=kind: notices.box_icon(kind)))
    # Loaded with the shared control skins by the shell; plain panel pieces.
    for rid in (123, 127, 130, 132):
        e.append(Entry(rid, 'BITMAP', c.panel_piece))
    # The tray's fixed notices.
    for rid, kind in ((466, 'discussion'), (480, 'flock'), (516, 'system'), (719, 'update')):
        e.append(Entry(rid, 'ICON', lambda kind=kind: tray.notice(kind)))
    # The presence-mark strips of the head builders: 656 for 16-pixel
    # bitmaps, 657 for the 16-pixel lists, 658 for 25, 659 for 46 and 660
    # for 100 pixels.
    for rid, size in ((656, 6), (657, 8), (658, 11), (659, 12), (660, 16)):
        e.append(Entry(rid, 'BITMAP', lambda size=size: heads.state_marks(size)))
    e += mainwin.pixbank_entries(Entry)
    e += menuicons.pixbank_entries(Entry)
    e += chatwin.pixbank_entries(Entry)
    e += [Entry(549, 'ICON', lambda: c.toolbar_arrow(False)), Entry(548, 'ICON', lambda: c.toolbar_arrow(True))]
    # The temporary chat window's big and small window icons.
    e += [Entry(705, 'ICON', lambda: tray.program_icon(32)), Entry(707, 'ICON', lambda: tray.program_icon(16))]
    e += animations.pixbank_entries(Entry)
    e += chatpanes.pixbank_entries(Entry)
    e += headicons.pixbank_entries(Entry)
    e += customhead.pixbank_entries(Entry)
    e += fontbar.pixbank_entries(Entry)
    e += records.pixbank_entries(Entry)
    e += recordsmgr.pixbank_entries(Entry)
    e += flockpanes.pixbank_entries(Entry)
    e += search.pixbank_entries(Entry)
    e += privatechat.pixbank_entries(Entry)
    e += facemanager.pixbank_entries(Entry)
    e += obscuresearch.pixbank_entries(Entry)
    e += discusschat.pixbank_entries(Entry)
    e += announce.pixbank_entries(Entry)
    e += voice.pixbank_entries(Entry)
    e += micbar.pixbank_entries(Entry)
    e += flocksettings.pixbank_entries(Entry)
    e += channeltips.pixbank_entries(Entry)
    e += channelorder.pixbank_entries(Entry)
    e += channelsettings.pixbank_entries(Entry)
    e += channelwin.pixbank_entries(Entry)
    e += channelpane.pixbank_entries(Entry)
    return e


def cameo():
    e = []
    for n in range(1, 63):
        for offset, size in ((696, 16), (697, 25), (698, 46)):
            e.append(Entry(4 * n + offset, 'BITMAP', lambda n=n, size=size: heads.head(n, size)))
    for k in range(10):
        e.append(Entry(2000 + 2 * k, 'BITMAP', lambda k=k: heads.channel_icon(k, 25)))
        e.append(Entry(2001 + 2 * k, 'BITMAP', lambda k=k: heads.channel_icon(k, 46)))
    for k in range(4):
        e.append(Entry(2500 + 2 * k, 'BITMAP', lambda k=k: heads.channel_icon(k, 25, True)))
        e.append(Entry(2501 + 2 * k, 'BITMAP', lambda k=k: heads.channel_icon(k, 46, True)))
    e.append(Entry(3000, 'BITMAP', lambda: heads.game_icon(25)))
    e.append(Entry(3001, 'BITMAP', lambda: heads.game_icon(46)))
    return e


def headpack():
    """62 heads at 100 x 100, 32 bits: ids 703 + 4 x m for head m + 1."""
    return [Entry(703 + 4 * m, 'BITMAP', lambda m=m: heads.head(m + 1, 100), bits=32) for m in range(62)]


FACE_DELAYS = (70, 40)


def smileset():
    e = []
    for family, (base, count) in enumerate(faces.FAMILIES):
        for n in range(base, base + count):
            def frames(family=family, n=n):
                return [faces.face_frame(family, n, f) for f in (0, 1)], list(FACE_DELAYS)
            e.append(Entry(n + 1000, 'GIF', frames))
            # The picker's small pictures: the face's first frame.
            if family != 1:
                e.append(Entry(n + 1300, 'GIF', lambda family=family, n=n: ([faces.face_frame(family, n, 0)], [0])))
    e.append(Entry(2000, 'GIF', lambda: (faces.waiting_frames(), [10] * 8)))
    e.append(Entry(2001, 'GIF', lambda: ([faces.broken_picture()], [0])))
    for k in range(2002, 2050):
        e.append(Entry(k, 'GIF', lambda k=k: (faces.sparkle_frames(k), [40, 40])))
    for k in range(2050, 2101):
        if k == 2051:
            draw = lambda: faces.broken_picture(16).flatten((255, 255, 255))
        elif k == 2055:
            draw = lambda: faces.lock_icon().flatten((255, 255, 255))
        elif k == 2058:
            draw = lambda: faces.star_icon().flatten((255, 255, 255))
        elif k == 2059:
            draw = lambda: faces.crown_icon().flatten((255, 255, 255))
        else:
            draw = lambda k=k: faces.notice_icon(k).flatten((255, 255, 255))
        e.append(Entry(k, 'BITMAP', draw))
    return e


def vorna():
    """The client program's own icons, compiled into Vorna.exe: window icons
    267 (big) and 265 (small) and the private chat's 705 and 707, tray icon 229, the eight frames of the
    connecting animation and the screen capture's pictures."""
    e = [Entry(267, 'ICON', lambda: tray.program_icon(32)), Entry(265, 'ICON', lambda: tray.program_icon(16)),
         Entry(229, 'ICON', tray.tray_icon)]
    # The private chat window's big and small window icons.
    e += [Entry(705, 'ICON', lambda: tray.program_icon(32)), Entry(707, 'ICON', lambda: tray.program_icon(16))]
    for k, rid in enumerate((418, 419, 420, 422, 425, 426, 427, 428)):
        e.append(Entry(rid, 'ICON', lambda k=k: tray.connecting_frame(k)))
    e += mainwin.vorna_entries(Entry)
    e += capture.vorna_entries(Entry)
    e += search.vorna_entries(Entry)
    e += voice.vorna_entries(Entry)
    e += channeltips.vorna_entries(Entry)
    e += channelpane.vorna_entries(Entry)
    return e


LIBRARIES = {
    'Pixbank': pixbank,
    'Panelset': panelset,
    'Veneer': veneer,
    'Cameo': cameo,
    'Headpack': headpack,
    'Smileset': smileset,
    'Vorna': vorna,
}

EXTENSIONS = {'BITMAP': 'bmp', 'ICON': 'ico', 'CURSOR': 'cur', 'GIF': 'gif'}


def render(entry):
    """The file bytes and a picture for the contact sheet."""
    if entry.kind == 'GIF':
        frames, delays = entry.draw()
        return formats.gif(frames, delays), frames[0]
    pic = entry.draw()
    if entry.kind == 'ICON':
        return formats.ico(pic), pic
    if entry.kind == 'CURSOR':
        return formats.cur(pic, *entry.hot_spot), pic
    return formats.bmp(pic, entry.bits), pic


def contact_sheet(pictures, columns=16):
    """All pictures of a library on a grey grid, small ones enlarged, for a
    person to look at."""
    largest = max(max(p.width, p.height) for p in pictures)
    zoom = max(1, 64 // largest)
    cell = min(largest, 100) * zoom + 4
    rows = (len(pictures) + columns - 1) // columns
    sheet = Canvas(columns * cell, rows * cell, (200, 200, 200))
    for i, pic in enumerate(pictures):
        x0, y0 = (i % columns) * cell + 2, (i // columns) * cell + 2
        w, h = min(pic.width * zoom, cell - 4), min(pic.height * zoom, cell - 4)
        for y in range(h):
            for x in range(w):
                p = pic.px[y // zoom][x // zoom]
                sheet.blend(x0 + x, y0 + y, p[:3], p[3] / 255.0)
    return sheet


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    with open(path, 'wb') as f:
        f.write(data)


def build(library, out):
    folder = os.path.join(out, library)
    os.makedirs(folder, exist_ok=True)
    entries = sorted(LIBRARIES[library](), key=lambda e: (e.kind, e.rid))
    seen = set()
    lines = ['// Drawn by Resources/tool/build.py; change the tool, not this file.']
    pictures = []
    for entry in entries:
        key = (entry.kind, entry.rid)
        if key in seen:
            raise SystemExit('%s: %s %d listed twice' % (library, entry.kind, entry.rid))
        seen.add(key)
        data, pic = render(entry)
        name = '%d.%s' % (entry.rid, EXTENSIONS[entry.kind])
        write_if_changed(os.path.join(folder, name), data)
        path = os.path.join(os.path.abspath(folder), name).replace('\\', '/')
        lines.append('%d %s "%s"' % (entry.rid, entry.kind, path))
        pictures.append(pic)
    # The script is always rewritten: its time stamp tells the build it is current.
    with open(os.path.join(out, library + '.rc'), 'wb') as f:
        f.write(('\n'.join(lines) + '\n').encode('ascii'))
    write_if_changed(os.path.join(out, library + '-sheet.png'), formats.png(contact_sheet(pictures)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--library', required=True, choices=sorted(LIBRARIES))
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    build(args.library, args.out)


if __name__ == '__main__':
    main()
