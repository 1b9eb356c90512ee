#include "IM/ChatBase/ChatRecordTab.h"

namespace {
ChatRecordTabMaker& Maker()
{
    static ChatRecordTabMaker s_maker;
    return s_maker;
}
} // namespace

void SetChatRecordTabMaker(ChatRecordTabMaker maker)
{
    Maker() = std::move(maker);
}

std::unique_ptr<IChatRecordTab> MakeChatRecordTab()
{
    if (!Maker())
        return nullptr;
    return Maker()();
}
