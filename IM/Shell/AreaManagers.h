#pragma once
// The one place that hands each window area's implementation of a manager
// interface of IM/Managers/ in: at start-up, before the first window.
// Calling it again changes nothing.
void RegisterAreaManagers();
