"""The INI files of the default skin folder: positions, sizes and colours
that the client's windows read while a user is logged on.

    skinfiles.py --out DIR

writes DIR/SkinPos.ini, DIR/CommonDlgSkinPos.ini and DIR/color.ini.
Section and key names are the ones the windows ask for, misspellings and
the trailing blank of "BottomMargin " in [ChatMainCommom] included. A
negative x counts from the right edge of the window.
"""

import argparse
import os

# The caption buttons and margins of the skinned dialogs match the Veneer
# frame: a 29-pixel caption strip, a 33-pixel bottom band, 1-pixel sides.
COMMON_DLG_SKIN_POS = [
    ('commom', [
        ('Closebtn_X', -29), ('Closebtn_Y', 1), ('Maxbtn_X', -57), ('Maxbtn_Y', 1), ('Minbtn_X', -85), ('Minbtn_Y', 1),
        ('TopMargin', 29), ('BottomMargin', 33), ('LeftMargin', 1), ('RightMargin', 1),
    ]),
    ('finduserdlgpos', [
        ('FindTabX', 8), ('FindTabY', 32), ('FindTabW', 393), ('FindTabH', 24), ('TabItemW', 74), ('TabItemH', 24),
        ('CancelBtnX', -74), ('CancelBtnY', 303), ('FindBtnX', -142), ('FindBtnY', 303), ('FindCloseBtnX', -74),
        ('FindCloseBtnY', 303), ('ReturnBtnX', -210), ('ReturnBtnY', 303), ('AddFriendBtnX', -142), ('AddFriendBtnY', 303),
        ('CenterDlgX', 8), ('CenterDlgY', 56), ('CenterDlgW', 393), ('CenterDlgH', 242),
    ]),
    ('ObscureSearchDlg', [('EditXToLeft', 10), ('EditXToRight', 10), ('EditYToTop', 8), ('EditYToBottom', 8)]),
]

# The main window's palette button stands right, its bottom on the top
# margin: below the caption buttons, with the nickname ending before it.
SKIN_POS = [
    ('mainskinpos', [
        ('TopMarginHeigth', 54), ('BottomMarginHeigth', 64), ('LeftMarginWidth', 1), ('RightMarginWidth', 1),
        ('CenterDlgX', 1), ('CenterDlgY', 112), ('HeadImageBtnX', 10), ('HeadImageBtnY', 36), ('HeadOverImageX', 8),
        ('HeadOverImageY', 34), ('FuncPanelX', 4), ('FuncPanelY', -62), ('CloseBtnX', -29), ('CloseBtnY', 1),
        ('MinBtnX', -85), ('MinBtnY', 1), ('MaxBtnX', -57), ('MaxBtnY', 1), ('MainmenuBtnX', 6), ('MainmenuBtnY', -28),
        ('SearchBtnX', 60), ('SearchBtnY', -28), ('TitleImageBtnX', 6), ('TitleImageBtnY', 4), ('StateBtnX', 62),
        ('StateBtnY', 40), ('StateIconX', 3), ('StateIconY', 2), ('UserNameX', 84), ('UserNameY', 40), ('UserNameH', 16),
        ('UserNameToRightX', 28), ('PersonalitySignX', 62), ('PersonalitySignY', 62), ('PersonalitySignH', 16),
        ('PersinalitySignToRightX', 10), ('CurChannelBtnY', 84), ('CurChannelBtnH', 20), ('FuncPanelMode', 1),
        ('GoChannelBtnY', 5),
    ]),
    # The two 108-pixel head frames centred in the 175-pixel pane, the
    # peer's at the top and the own at the bottom, each with its level row
    # 6 pixels under it; the pane is at least 373 pixels high, so the rows
    # never reach the other frame.
    ('PersonalShow', [
        ('HeadToShowFaceBkX', 4), ('HeadToShowFaceBkY', 4), ('MyLevelCtrlY', -24), ('FriendLevelCtrlY', 122),
        ('FriendShowX', 33), ('FriendShowY', 8), ('MyShowYToBottom', 30),
    ]),
    # The peer's name and, under it, his mood beside his head, in the blue
    # band between the caption and the top tool bar.
    ('PrivateChatMainDlg', [
        ('TopToolbarX', 8), ('TopToolbarY', 60), ('TopToolbarH', 28), ('TopToolbarW', 300), ('FriendHeadX', 10),
        ('FriendHeadY', 32), ('TitleX', 62), ('TitleY', 45), ('TitleH', 13), ('UserNameX', 62), ('UserNameY', 31),
        ('UserNameH', 14),
    ]),
    ('PrivateChatLeftDlg', [('InputIndexH', 20), ('InputIndexGifW', 16)]),
    ('MultiChatMainDlg', [
        ('TopToolbarX', 8), ('TopToolbarY', 60), ('TopToolbarH', 28), ('TopToolbarW', 300), ('DisGrpHeadX', 10),
        ('DisGrpHeadY', 32), ('DisGrpNameX', 62), ('DisGrpNameY', 34), ('TitleX', 62), ('TitleY', 6), ('TitleW', 300),
        ('TitleH', 16),
    ]),
    ('FlockChatMainDlg', [
        ('TopToolbarX', 8), ('TopToolbarY', 60), ('TopToolbarH', 28), ('TopToolbarW', 360), ('FlockHeadX', 10),
        ('FlockHeadY', 32), ('FlockIDX', 62), ('FlockIDY', 34), ('TitleX', 62), ('TitleY', 6), ('TitleW', 300),
        ('TitleH', 16),
    ]),
    ('TempChatMainDlg', [
        ('TopToolbarX', 8), ('TopToolbarY', 60), ('TopToolbarH', 28), ('TopToolbarW', 300), ('UserNameX', 62),
        ('UserNameY', 34), ('UserNameH', 16), ('UserNameW', 200), ('FriendHeadX', 10), ('FriendHeadY', 32), ('TitleX', 62),
        ('TitleY', 6), ('TitleW', 300), ('TitleH', 16),
    ]),
    ('ChatLeftCommon', [
        ('MidToolBarH', 26), ('MidToolBarX', 2), ('MidToolBarRightX', 2), ('FontBarH', 28), ('FontBarX', 2),
        ('FontBarRightX', 2), ('RichEditSendX', 2), ('RichEditSendRightX', 2), ('RichEditSendBottomY', 36),
        ('RichEditChatX', 2), ('RichEditChatY', 2), ('RichEditChatRightX', 2), ('RichEditChatRightY', 2), ('SendBtnY', -30),
    ]),
    ('ChatMainCommom', [
        ('CloseBtnX', -29), ('CloseBtnY', 1), ('MaxBtnX', -57), ('MaxBtnY', 1), ('MinBtnX', -85), ('MinBtnY', 1),
        ('LeftDlgX', 6), ('LeftDlgY', 92), ('LeftDlgToBottomY', 8), ('LeftDlgToRightX', 160), ('RightDlgY', 92),
        ('TopMargin', 29), ('BottomMargin ', 33), ('LeftMargin', 1), ('RightMargin', 1), ('TopLeftShadeY', 29),
        ('TopLeftShadeXToRight', 120),
    ]),
    ('VoiceChannelChatMainDlg', [
        ('RollDiceToolBarW', 120), ('RollDiceToolBarH', 26), ('TopMargin', 29), ('BottomMargin', 33), ('LeftMargin', 1),
        ('RightMargin', 1), ('TitleX', 26), ('TitleY', 8), ('TitleW', 300), ('TopToolBarX', 8), ('TopToolBarY', 34),
        ('TopToolBarW', 400), ('TopToolBarH', 28), ('LiveOrderToRight', 200), ('LiveOrderY', 34), ('TopLeftShadeY', 29),
        ('TopLeftShadeXToRight', 120),
    ]),
]

# Each colour is three keys <Name>R, <Name>G, <Name>B.
COLORS = [
    ('TitleClr', [('TitleTextClr', (255, 255, 255))]),
    ('TabWndTextClr', [('TabTextClr', (30, 60, 90))]),
    ('WyTreeClr', [
        ('RichItemSelBkClr', (196, 226, 250)), ('RichItemSelBorderClr', (120, 180, 230)),
        ('RichItemOverBkClr', (226, 240, 252)), ('RichItemOverBorderClr', (170, 206, 238)),
    ]),
    ('ChatRecordUI', [('BottomBkColor', (226, 237, 248)), ('BorldColor', (196, 216, 236))]),
    ('ObscureAndMsgBox', [
        ('BkColor', (255, 255, 255)), ('BorderColor', (120, 160, 200)), ('TextColor', (0, 0, 0)),
        ('TittleTextColor', (255, 255, 255)), ('FocusBkColor', (210, 230, 250)), ('TittleColor', (52, 128, 196)),
    ]),
    ('VoiceChannelUI', [
        ('MicListDlgBkColor', (241, 247, 252)), ('VoiceLeftCtrlBkClr', (241, 247, 252)),
        ('VoiceLeftBorderColor', (196, 216, 236)),
    ]),
]


def ini_text(sections):
    lines = []
    for name, keys in sections:
        lines.append('[%s]' % name)
        lines += ['%s=%d' % (key, value) for key, value in keys]
        lines.append('')
    return '\r\n'.join(lines).encode('ascii')


def colour_sections():
    return [(name, [(colour + part, rgb[i]) for colour, rgb in colours for i, part in enumerate('RGB')])
            for name, colours in COLORS]


FILES = {
    'CommonDlgSkinPos.ini': lambda: COMMON_DLG_SKIN_POS,
    'SkinPos.ini': lambda: SKIN_POS,
    'color.ini': colour_sections,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, sections in FILES.items():
        with open(os.path.join(args.out, name), 'wb') as f:
            f.write(ini_text(sections()))


if __name__ == '__main__':
    main()
