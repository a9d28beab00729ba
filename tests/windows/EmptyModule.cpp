// A library with no code of its own: it exists to carry (or to lack) a version resource that the
// version reader is tested against.
extern "C" __declspec(dllexport) int TwVersionTestModule() { return 0; }
