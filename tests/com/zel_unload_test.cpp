// Loading and unloading libzel.so: the module start-up makes the message
// library the source of texts, the shutdown takes it away again.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "include/zel/component.h"
#include "platform/com/com.h"
#include "platform/text/messages.h"

namespace {

TEST(Module, LoadSetsTheMessageSourceAndUnloadResetsIt) {
  ASSERT_EQ(zel::text::GetMessageSource(), nullptr);
  void* lib = ::dlopen(ZEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  ASSERT_NE(zel::text::GetMessageSource(), nullptr) << zel::text::kMessageLibraryName << " was not found";
  EXPECT_FALSE(zel::text::MessageText(604).empty());
  EXPECT_FALSE(zel::text::MessageText(630).empty());
  auto canUnload = reinterpret_cast<zel::com::DllCanUnloadNowFn>(::dlsym(lib, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), zel::com::S_OK);
  ASSERT_EQ(::dlclose(lib), 0);
  EXPECT_EQ(zel::text::GetMessageSource(), nullptr);
  EXPECT_TRUE(zel::text::MessageText(604).empty());
}

// Another source installed by the host after the load is left in place.
TEST(Module, UnloadKeepsASourceThatIsNotItsOwn) {
  void* lib = ::dlopen(ZEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  zel::text::MessageLibrary mine;
  zel::text::SetMessageSource(&mine);
  ASSERT_EQ(::dlclose(lib), 0);
  EXPECT_EQ(zel::text::GetMessageSource(), &mine);
  zel::text::SetMessageSource(nullptr);
}

}  // namespace
