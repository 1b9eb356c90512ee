/*
 * Keeps one pointer per interface type, null until one is registered.
 */
#include "IM/Managers/AreaManager.h"

#include <map>

void*& AreaManagerSlot(std::type_index type)
{
    static std::map<std::type_index, void*> s_slots;
    return s_slots[type];
}
