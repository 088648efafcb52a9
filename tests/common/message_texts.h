// Message texts for tests that check them: loads the message library and makes
// it the process's source of texts for the object's life. The test target
// needs the library on its RPATH: zel_use_message_library(<target>) in its
// CMakeLists.txt. Without that (or without the library) Loaded() is false and
// every text stays empty.
//
//   zel::test::MessageTexts texts;
//   ASSERT_TRUE(texts.Loaded());
//   EXPECT_FALSE(zel::text::MessageText(604).empty());
#pragma once

#include <string>

#include "platform/text/messages.h"

namespace zel::test {

class MessageTexts {
 public:
  MessageTexts();
  ~MessageTexts();
  MessageTexts(const MessageTexts&) = delete;
  MessageTexts& operator=(const MessageTexts&) = delete;
  bool Loaded() const { return library_.IsLoaded(); }

 private:
  zel::text::MessageLibrary library_;
  const zel::text::MessageLibrary* previous_ = nullptr;
};

}  // namespace zel::test
