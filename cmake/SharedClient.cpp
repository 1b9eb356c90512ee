// The DLL of the client's libraries for the test and bench programs holds
// their objects whole; it has no code of its own.
