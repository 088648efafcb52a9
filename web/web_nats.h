// The page's side of the live casino: the component the page's NATS client
// feeds (PageCasino), registered for the lobby the page starts next.
#pragma once

#include <string>

#include "include/zel/zel.h"

namespace zel::web {

// zel_web_create's code for the live casino the page's NATS client carries.
inline constexpr int kPageNatsCasino = 3;

// Registers the page's casino under the component's class, with the settings
// given last to zel_web_nats_setup.
void RegisterPageCasino();
// The lobby goes: the page's calls find no casino from now on.
void ForgetPageCasino();

// The link's state as a JSON object for the page.
std::string StatusJson(const zel_status& status);

}  // namespace zel::web
