#pragma once
// The web page control the client writes its web notices into.
#include "IM/Notice/WebNoticeDlg.h"

#include <memory>

// The client's web page control behind the notice's view; null when the
// client has none.
std::unique_ptr<IWebNoticeView> MakeClientWebNoticeView();
