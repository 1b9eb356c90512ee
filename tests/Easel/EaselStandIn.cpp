// An Easel.dll that has none of the canvas operations: a library of
// another version that the client must refuse instead of calling into.
extern "C" __declspec(dllexport) int EaselStandInVersion()
{
    return 0;
}
