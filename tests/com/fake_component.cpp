// A stand-in for a component library that a host must refuse: with the version
// record of another major version (FAKE_MAJOR), or without one.
#include "include/zel/component.h"
#include "platform/com/com.h"

extern "C" __attribute__((visibility("default"))) zel::com::HRESULT DllGetClassObject(const zel::com::CLSID*,
                                                                                      const zel::com::IID*,
                                                                                      void** out) {
  // Never reached by a wrapper that checks the version first.
  __builtin_trap();
  if (out != nullptr) *out = nullptr;
  return zel::com::E_FAIL;
}

#ifdef FAKE_MAJOR
extern "C" __attribute__((visibility("default"))) const ZelVersionInfo zel_version_info = {
    sizeof(ZelVersionInfo), {FAKE_MAJOR, 2, 0, 7}, {FAKE_MAJOR, 2, 0, 7}, 0x0409, 65001, "Old lobby", "ZEL", "ZEL.OCX",
};
#endif
