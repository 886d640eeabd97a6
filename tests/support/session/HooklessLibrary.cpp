// A library that loads but exports no hook procedure.
extern "C" __attribute__((visibility("default"))) int quorvelNotAHook()
{
    return 42;
}
