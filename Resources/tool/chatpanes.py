"""Pictures of the private chat's panes: the personal show pane's head
frame (bitmap 257 of the skin library) and its background in three
slices (243 top, 242 middle, 241 bottom, at least as wide as the pane), and the
typing notice's pencil (GIF 134 of Pixbank)."""

from raster import Canvas, mix
import skins

WHITE = (255, 255, 255)
# The big heads are 100 x 100; the frame leaves 4 pixels round them.
FRAME_SIZE = (108, 108)
# The pane is dialog 307, 100 units wide: 175 pixels; the top and
# bottom slices are drawn at their own size, so they are a little wider
# (the pane clips them) and leave no white at its right.
SHOW_WIDTH = 200
BACK_TOP_HEIGHT = 40
BACK_BOTTOM_HEIGHT = 40
PENCIL_SIZE = (16, 16)
PENCIL_FRAMES = 2


def head_frame():
    w, h = FRAME_SIZE
    c = Canvas(w, h, WHITE)
    c.round_rect(0, 0, w, h, 4, skins.VENEER.border)
    c.round_rect(1, 1, w - 1, h - 1, 3, mix(skins.VENEER.client, WHITE, 0.5))
    c.rect(3, 3, w - 3, h - 3, skins.VENEER.line)
    c.rect(4, 4, w - 4, h - 4, WHITE)
    return c


def back_top():
    c = Canvas(SHOW_WIDTH, BACK_TOP_HEIGHT)
    c.vgradient(0, 0, SHOW_WIDTH, BACK_TOP_HEIGHT, skins.VENEER.band, skins.VENEER.client)
    return c


def back_middle():
    c = Canvas(SHOW_WIDTH, 4)
    c.fill(skins.VENEER.client)
    return c


def back_bottom():
    c = Canvas(SHOW_WIDTH, BACK_BOTTOM_HEIGHT)
    c.vgradient(0, 0, SHOW_WIDTH, BACK_BOTTOM_HEIGHT, skins.VENEER.client, skins.VENEER.band)
    return c


def pencil(step):
    """A pencil writing: its tip a pixel lower in the second frame, so a
    picture of the strip changes only at the tip."""
    w, h = PENCIL_SIZE
    c = Canvas(w, h, (0, 0, 0), 0)
    c.line(12.5, 2.5, 5.5, 9.5, 3, (240, 180, 60))
    c.line(13.5, 1.5, 12.5, 2.5, 3, (220, 110, 110))
    c.line(5.5, 9.5, 3.5, 11.5 + step, 1.5, (90, 90, 90))
    c.line(2, 14, 9, 14, 1, skins.VENEER.line)
    return c


def pencil_frames():
    return [pencil(k) for k in range(PENCIL_FRAMES)], [30] * PENCIL_FRAMES


def veneer_entries(Entry):
    return [Entry(257, 'BITMAP', head_frame), Entry(243, 'BITMAP', back_top), Entry(242, 'BITMAP', back_middle),
            Entry(241, 'BITMAP', back_bottom)]


def pixbank_entries(Entry):
    return [Entry(134, 'GIF', pencil_frames)]
