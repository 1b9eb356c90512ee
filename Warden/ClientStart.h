#pragma once
// Starting the client program when no running client took the link.

// Starts "vorna.exe" from this program's own folder, when it is there and
// is a file: by its full path, with nothing from the link on its command
// line and no handle inherited. False when there is no such program, the
// own path is longer than 512 characters, or the start failed.
bool StartClientProgram();
