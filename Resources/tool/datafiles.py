"""The data files of the program folder that the client reads and ships
as they are: the coded value lists, the file-transfer rules, the groups
of the head picker, the categories of the flock and channel finds, the
games of the profile and of the friend find, and the tables of places.

    datafiles.py --out DIR

writes DIR/StrParser.xml, DIR/FileTransSecurity.xml, DIR/headmanager.xml,
DIR/animationface.xml (the face table of the face library), DIR/Flock.xml,
DIR/ChannelGameList.xml, DIR/validflash.xml (the page that lists the
sites announcements may take Flash from), DIR/GamesList.xml and the
binary tables DIR/provincebase.tbl, DIR/citybase.tbl and
DIR/regionbase.tbl, their texts in code page 936, as the client reads
every data file.
"""

import argparse
import os
import struct

import faces

# Each list's code is the item's position; position 0 of the profile lists
# is the empty choice "not given".
LISTS = [
    (1, '性别', ['男', '女', '不公开']),
    (2, '生肖', ['', '鼠', '牛', '虎', '兔', '龙', '蛇', '马', '羊', '猴', '鸡', '狗', '猪']),
    (3, '星座', ['', '水瓶座', '双鱼座', '白羊座', '金牛座', '双子座', '巨蟹座', '狮子座', '处女座', '天秤座',
                '天蝎座', '射手座', '摩羯座']),
    (4, '语言', ['', '中文', '英语', '日语', '韩语', '法语', '德语', '俄语', '西班牙语', '其他']),
]

# Types that run or open something when clicked: renamed on receipt at the
# level "中". The client renames there every type that is not on its short
# list of plain data as well, so this list names the common ones for whoever
# reads the table. "高" receives nothing (its receiving side has no rule,
# which refuses every file); "低" receives everything. Sending is never
# limited.
HIGH_RISK = ['.exe', '.com', '.bat', '.cmd', '.pif', '.scr', '.vbs', '.vbe', '.js', '.jse', '.wsf', '.wsh', '.msi',
             '.msp', '.reg', '.hta', '.cpl', '.lnk', '.jar', '.ps1', '.scf', '.inf', '.dll', '.sys', '.chm', '.url',
             '.msc', '.appref-ms', '.application', '.library-ms', '.search-ms', '.searchconnector-ms', '.wsc', '.xll',
             '.docm', '.xlsm', '.pptm', '.dotm', '.xlam', '.diagcab', '.mht', '.mhtml', '.settingcontent-ms', '.iso',
             '.vhd', '.vhdx', '.img', '.psm1', '.appx', '.msix', '.gadget', '.website']


def str_parser():
    lines = ['<?xml version="1.0" encoding="gb2312"?>', '<Setting>']
    for index, name, items in LISTS:
        lines.append('  <List index="%d" name="%s">' % (index, name))
        for code, item in enumerate(items):
            lines.append('    <Item index="%d" name="%s"/>' % (code, item))
        lines.append('  </List>')
    lines.append('</Setting>')
    return '\r\n'.join(lines) + '\r\n'


def file_trans_security():
    lines = ['<?xml version="1.0" encoding="gb2312"?>', '<Rules>', '  <level name="低"/>', '  <level name="中">',
             '    <recver>']
    lines += ['      <ext name="%s" refuse="false" rename="true"/>' % ext for ext in HIGH_RISK]
    lines += ['    </recver>', '  </level>', '  <level name="高">', '    <recver/>', '  </level>', '</Rules>']
    return '\r\n'.join(lines) + '\r\n'


# The head picker's groups of the 62 system heads, in the picker's order.
HEAD_GROUPS = [
    ('经典头像', range(1, 21)),
    ('休闲头像', range(21, 41)),
    ('个性头像', range(41, 63)),
]


def head_manager():
    lines = ['<?xml version="1.0" encoding="gb2312"?>', '<HeadManager>']
    for name, heads in HEAD_GROUPS:
        lines.append('  <Group name="%s">' % name)
        lines += ['    <Head id="%d"/>' % n for n in heads]
        lines.append('  </Group>')
    lines.append('</HeadManager>')
    return '\r\n'.join(lines) + '\r\n'


# The categories of the finds: (index, name, default item, entries or
# groups of entries). A category whose entries are (name, entries) pairs
# has groups.
FLOCK_CATEGORIES = [
    (1, '游戏', 101, [('网络游戏', [(101, '雾港迷航'), (102, '青石谣')]), ('休闲游戏', [(103, '斗地主'), (104, '象棋')])]),
    (2, '同学', 201, [(201, '大学同学'), (202, '高中同学')]),
    (3, '兴趣', 301, [(301, '音乐'), (302, '电影'), (303, '旅行')]),
]
CHANNEL_TYPES = [
    (1, '游戏', 101, [('网络游戏', [(101, '雾港迷航'), (102, '青石谣')]), ('休闲游戏', [(103, '斗地主')])]),
    (2, '音乐', 201, [(201, '流行'), (202, '古典')]),
    (3, '聊天', 301, [(301, '交友'), (302, '闲谈')]),
]


def classify(root, element, categories):
    lines = ['<?xml version="1.0" encoding="gb2312"?>', '<%s>' % root]
    for index, name, default, entries in categories:
        grouped = isinstance(entries[0][1], list)
        lines.append('  <%s index="%d" name="%s" defaultItem="%d" hasclassify="%d">'
                     % (element, index, name, default, 1 if grouped else 0))
        for group_name, children in (entries if grouped else [(None, entries)]):
            indent = '    '
            if group_name is not None:
                lines.append('    <Group name="%s">' % group_name)
                indent = '      '
            lines += ['%s<child id="%d" name="%s"/>' % (indent, i, n) for i, n in children]
            if group_name is not None:
                lines.append('    </Group>')
        lines.append('  </%s>' % element)
    lines.append('</%s>' % root)
    return '\r\n'.join(lines) + '\r\n'


# The games of the profile and of the friend find: (group, [(id, name)]).
GAMES = [
    ('网络游戏', [(101, '雾港迷航'), (102, '青石谣')]),
    ('休闲游戏', [(103, '斗地主'), (104, '象棋')]),
]
DEFAULT_GAME = '雾港迷航'


def games_list():
    lines = ['<?xml version="1.0" encoding="gb2312"?>', '<Games DefaultGame="%s">' % DEFAULT_GAME]
    for name, children in GAMES:
        lines.append('  <Game name="%s">' % name)
        lines += ['    <child id="%d" name="%s"/>' % (i, n) for i, n in children]
        lines.append('  </Game>')
    lines.append('</Games>')
    return '\r\n'.join(lines) + '\r\n'


# The places: provinces, each with its cities, each with its regions. The
# ids are the records' positions, which the range texts name.
PLACES = [
    ('北京', [('北京', ['东城区', '西城区', '海淀区'])]),
    ('上海', [('上海', ['黄浦区', '浦东新区'])]),
    ('广东', [('广州', ['天河区', '越秀区']), ('深圳', ['南山区', '福田区'])]),
    ('浙江', [('杭州', ['西湖区', '滨江区']), ('宁波', ['海曙区'])]),
]


def field(text, width):
    data = text.encode('gbk')
    assert len(data) < width, text
    return data + b'\0' * (width - len(data))


def span(first, count):
    return '%d-%d' % (first, first + count - 1) if count > 1 else str(first)


def place_tables():
    provinces, cities, regions = [], [], []
    for province, its_cities in PLACES:
        provinces.append(struct.pack('<I', len(provinces) + 1) + field(province, 32)
                         + field(span(len(cities) + 1, len(its_cities)), 64))
        for city, its_regions in its_cities:
            cities.append(struct.pack('<II', len(cities) + 1, len(provinces)) + field(city, 32)
                          + field(span(len(regions) + 1, len(its_regions)), 64))
            for region in its_regions:
                regions.append(struct.pack('<II', len(regions) + 1, len(cities)) + field(region, 32))
    return [(name, struct.pack('<I', len(records)) + b''.join(records))
            for name, records in (('provincebase.tbl', provinces), ('citybase.tbl', cities), ('regionbase.tbl', regions))]


def valid_flash():
    return ('<?xml version="1.0" encoding="gb2312"?>\r\n<validflash>\r\n  <sites>\r\n'
            '    <list page="http://help.vorna.example/validflash.htm"/>\r\n  </sites>\r\n</validflash>\r\n')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, text in (('StrParser.xml', str_parser()), ('FileTransSecurity.xml', file_trans_security()),
                       ('headmanager.xml', head_manager()), ('animationface.xml', faces.animation_face_xml()),
                       ('Flock.xml', classify('Flock', 'Item', FLOCK_CATEGORIES)),
                       ('ChannelGameList.xml', classify('ChannelTyps', 'Type', CHANNEL_TYPES)),
                       ('validflash.xml', valid_flash()), ('GamesList.xml', games_list())):
        with open(os.path.join(args.out, name), 'wb') as f:
            f.write(text.encode('gbk'))
    for name, data in place_tables():
        with open(os.path.join(args.out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
