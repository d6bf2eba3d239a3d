// Mesa's GL drivers keep a few allocations until the process ends, which the leak
// checker would report after every windowed test. The suite runs with leak checks
// off (CTest's environment asks for it too); this keeps it so when the program is
// started by hand or from a script.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
