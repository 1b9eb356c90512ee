#pragma once
// What the shell's message boxes share: their caption and icon kinds.

// The caption of every box the client shows.
const wchar_t kPromptCaption[] = L"Vorna提示";

enum { kIconError = 0, kIconQuestion = 2, kIconNotice = 4 };
