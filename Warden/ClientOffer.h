#pragma once
// Handing a channel to a running client: the clients publish themselves in
// the shared instance table; each ready one is asked through its COM
// server whether it takes a channel now, and the first that does gets it.
#include "IM/Shell/InstanceSlot.h"

#include <cstdint>
#include <string>
#include <vector>

// The table's slots as the clients last wrote them, copied out under the
// table's lock (when it exists); empty when no client holds the table, or
// when the table or its lock is owned by another user than the current
// one (the clients then refuse it too). The table is only read: any
// process of the user may write it, so what it says is no more than a
// class id to try. Other names serve tests.
std::vector<stInstanceSlot> CopyInstanceSlots(const std::wstring& name = kInstanceTableName);

// Offers the id to the ready clients in table order; true once one has
// taken it (the later ones are never asked). COM must be initialised on
// the thread; every COM failure only moves on to the next slot.
bool OfferChannelToClients(uint64_t qwChannelID);
