#pragma once
// Handing a channel to a running client: the clients publish themselves in
// the shared instance table; each ready one is asked through its COM
// server whether it takes a channel now, and the first that does gets it.
#include "IM/Shell/InstanceSlot.h"

#include <cstdint>
#include <vector>

// The table's slots as the clients last wrote them, copied out under the
// table's lock (when it exists); empty when no client holds the table. The
// table is only read: any process of the user may write it, so what it
// says is no more than a class id to try.
std::vector<stInstanceSlot> CopyInstanceSlots();

// Offers the id to the ready clients in table order; true once one has
// taken it (the later ones are never asked). COM must be initialised on
// the thread; every COM failure only moves on to the next slot.
bool OfferChannelToClients(uint64_t qwChannelID);
