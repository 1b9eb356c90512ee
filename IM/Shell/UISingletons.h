#pragma once
// The managers of the client's windows, made in one place in a fixed order
// at start-up and deleted in another fixed order at exit. Each step is
// logged, so that a hang at exit names the manager it hangs in.

void CreateUISingletons();
void DeleteUISingletons();
