/*
 * Defines the single shared instance; its handles start out null.
 */
#include "IM/Skin/AppResources.h"

stAppResources g_AppResources;
