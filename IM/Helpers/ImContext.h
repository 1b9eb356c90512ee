#pragma once
// What the IM windows ask of the client alike: the relation manager, the
// model of friends, groups and flocks, and whether the user is offline.
// UI thread only.
class CRelationManager;

namespace im_context {
// The relation manager, or null.
CRelationManager* Model();
// True when no user is logged on or the logged-on user is offline.
bool IsOffline();
} // namespace im_context
