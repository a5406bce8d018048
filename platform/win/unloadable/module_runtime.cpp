// What the statically linked runtime of a DLL makes at every load, given
// back at unload. The desktop host loads the conduit (and with it the
// stand-ins) for each synchronisation and may unload it afterwards, for
// months; every load is a fresh copy of the runtime's globals, and whatever
// the runtime makes at load for the process's end to release is lost at each
// unload.
//
// Linked only into the modules that cmake/unloadable_module.cmake names,
// which also take the runtime of the win32 thread model: the winpthreads
// runtime of the posix model keeps a TLS index, an event, a thread handle
// and its thread record at every load.

extern "C" {

// The mingw runtime's flag that tells libgcc whether threads are in use
// (gthr-win32.h reads it as __gthread_active_p()).
extern int _CRT_MT;

void __real___register_frame_info(const void* begin, void* object);
void* __real___deregister_frame_info(const void* begin);

// libgcc's unwinder keeps the registered frame tables in a list under a lock
// that it makes at the first registration: a semaphore that nothing closes.
// The startup code registers this module's frame table at load and
// deregisters it at unload, both under the loader lock and on one thread, so
// they need no lock: with threads marked unused meanwhile they neither make
// nor take one. The unwinder makes its lock only when an exception is then
// raised in the module, which the system's code never does (the one case is
// an allocation failing inside new (std::nothrow), which raises and catches
// bad_alloc). The linker's --wrap (cmake/unloadable_module.cmake) hands the
// startup code these two in place of libgcc's.
void __wrap___register_frame_info(const void* begin, void* object) {
    const int threads = _CRT_MT;
    _CRT_MT = 0;
    __real___register_frame_info(begin, object);
    _CRT_MT = threads;
}

void* __wrap___deregister_frame_info(const void* begin) {
    const int threads = _CRT_MT;
    _CRT_MT = 0;
    void* object = __real___deregister_frame_info(begin);
    _CRT_MT = threads;
    return object;
}

}  // extern "C"

namespace __gnu_cxx {
// libstdc++'s own call for giving back what it allocated for the whole
// process.
void __freeres();
}  // namespace __gnu_cxx

namespace {

// libstdc++ allocates its emergency pool for exception objects (18 944 bytes
// here) when the module loads; its lock is already closed by its own static
// destructor. This object is destroyed with the module's other statics.
struct EmergencyPoolRelease {
    ~EmergencyPoolRelease() { __gnu_cxx::__freeres(); }
} gEmergencyPoolRelease;

}  // namespace
