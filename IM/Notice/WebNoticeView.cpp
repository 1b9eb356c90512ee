#include "IM/Notice/WebNoticeView.h"

std::unique_ptr<IWebNoticeView> MakeClientWebNoticeView()
{
    return nullptr;
}
