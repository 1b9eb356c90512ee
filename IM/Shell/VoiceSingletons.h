#pragma once
// The voice side's objects beside the client library's: the channel model,
// the channel information cache, the game's own channel and the voice
// manager. They are made right after the client library's objects, and
// deleted, each step logged, before those go: the manager first, because
// its engine reaches the others. The voice parsers are registered with the
// client library once the objects they change exist.

void CreateVoiceSingletons();
void DeleteVoiceSingletons();
