#include "IM/Setting/ProfileNamedLists.h"

const std::vector<std::wstring>& GetProfileNamedList(const std::wstring& name)
{
    static const std::vector<std::wstring> zodiac = {L"",   L"鼠", L"牛", L"虎", L"兔", L"龙", L"蛇",
                                                     L"马", L"羊", L"猴", L"鸡", L"狗", L"猪"};
    static const std::vector<std::wstring> stars = {L"",       L"水瓶座", L"双鱼座", L"白羊座", L"金牛座",
                                                    L"双子座", L"巨蟹座", L"狮子座", L"处女座", L"天秤座",
                                                    L"天蝎座", L"射手座", L"摩羯座"};
    static const std::vector<std::wstring> languages = {L"",     L"中文", L"英语",   L"日语", L"韩语",
                                                        L"法语", L"德语", L"俄语",   L"西班牙语", L"其他"};
    static const std::vector<std::wstring> none;
    if (name == L"生肖")
        return zodiac;
    if (name == L"星座")
        return stars;
    if (name == L"语言")
        return languages;
    return none;
}
