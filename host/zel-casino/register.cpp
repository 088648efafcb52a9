// register: enters the network casino component into the component registry
// (ZEL_REGISTRY, else the user's), so that hosts which only find components
// there create it for the lobby; the host's settings file is then named by
// ZEL_CASINO. --unregister takes the entry out again.
#include <dlfcn.h>

#include <iostream>

#include "host/zel-casino/casino_tool.h"
#include "platform/casino_nats/nats_casino.h"
#include "platform/com/registry.h"

namespace zel::casino_tool {

int Register(const Options& options) {
  const auto clsid = zel::com::GUID::Parse(zel::comm::kCommClassId);
  Dl_info info{};
  if (!clsid || ::dladdr(reinterpret_cast<void*>(&zel::casino::RegisterNatsCasino), &info) == 0 ||
      info.dli_fname == nullptr) {
    std::cerr << "zel-casino: error: cannot find the component's library\n";
    return 1;
  }
  auto registry = zel::com::Registry::LoadForUpdate(zel::com::DefaultRegistryPath());
  if (!registry.Ok()) {
    std::cerr << "zel-casino: error: " << registry.Error() << "\n";
    return 1;
  }
  if (options.unregister) {
    registry.Remove("class", *clsid);
  } else {
    zel::com::RegistrySection section;
    section.kind = "class";
    section.id = *clsid;
    section.Set("progid", "ZEL.CasinoNats.1");
    section.Set("path", info.dli_fname);
    registry.Put(std::move(section));
  }
  std::string error;
  if (!registry.Save(&error)) {
    std::cerr << "zel-casino: error: " << error << "\n";
    return 1;
  }
  std::cout << (options.unregister ? "unregistered " : "registered ") << info.dli_fname << " in " << registry.Path()
            << "\n";
  return 0;
}

}  // namespace zel::casino_tool
