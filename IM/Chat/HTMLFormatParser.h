#pragma once
// The chat text's HTML form, for the records manager's export. The parser
// comes with the chat subsystem; the application object makes and deletes
// the instance in its fixed order already.
#include "WySystem/Singleton.h"

class CHTMLFormatParser : public Singleton<CHTMLFormatParser> {};
