#include "platform/win/win.h"

namespace zel::win {
namespace {

WindowServices*& Installed() {
  static WindowServices* services = nullptr;
  return services;
}

}  // namespace

WindowServices* Services() { return Installed(); }

void SetServices(WindowServices* services) {
  WindowServices*& installed = Installed();
  if (installed == services) return;
  WindowServices* previous = installed;
  // Cleared before OnRemove so that a backend asking Services() there no
  // longer finds itself.
  installed = nullptr;
  if (previous != nullptr) previous->OnRemove();
  installed = services;
  if (services != nullptr) services->OnInstall();
}

}  // namespace zel::win
