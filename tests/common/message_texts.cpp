/*
 * Makes the loaded library the text source, and puts the former source back on destruction.
 */
#include "tests/common/message_texts.h"

namespace zel::test {

MessageTexts::MessageTexts() : previous_(zel::text::GetMessageSource()) {
  library_.Load();
  zel::text::SetMessageSource(&library_);
}

MessageTexts::~MessageTexts() { zel::text::SetMessageSource(previous_); }

}  // namespace zel::test
