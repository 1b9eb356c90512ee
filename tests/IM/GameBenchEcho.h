#pragma once
// The class of the message-only window a bench's serving process offers the
// test game: the game's plain sent messages to it time a round trip between
// the two processes, beside which the COM call's is judged.
inline constexpr wchar_t kBenchEchoClass[] = L"VornaGameBenchEcho";
