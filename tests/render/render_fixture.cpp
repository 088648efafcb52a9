#include "tests/render/render_fixture.h"

namespace zel::test {

std::unique_ptr<CDib> MakeDib(const std::string& file, const Picture& picture) {
  WriteBmp24(file, picture);
  auto dib = std::make_unique<CDib>();
  dib->Create(file.c_str());
  return dib;
}

std::unique_ptr<CGyMultiSprite> MakeSprite(CGyCard* card, const std::string& label, int width, int height,
                                           const std::vector<std::uint32_t>& colours, int frames) {
  const std::unique_ptr<CDib> dib = MakeDib(label + ".bmp", GridPicture(width, height, frames, 1, colours));
  auto sprite = std::make_unique<CGyMultiSprite>(card);
  sprite->CreateFromDib(*dib, frames, 1, frames, 2);
  sprite->SetLabel(label);
  return sprite;
}

RenderRoom::RenderRoom() {
  h.ctrl->m_host = &h.ctx;
  h.ctrl->m_game = 1;
  g_characterCount = 0;
  g_dialogGeometry = DialogGeometry{};
}

std::vector<std::string> RenderRoom::Calls(const std::string& op, const std::string& kind) const {
  std::vector<std::string> lines;
  for (const GyCall& call : h.gyCalls.calls) {
    if (call.op != op || (!kind.empty() && call.kind != kind)) continue;
    std::string line = call.label + "." + call.op + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? "," : "") + std::to_string(call.args[i]);
    lines.push_back(line + ")");
  }
  return lines;
}

void RenderRoom::AddCharacters(int count) {
  for (int i = 1; i <= count; ++i) {
    RoomCharacter character;
    character.roomSprite = MakeSprite(h.card.get(), "char" + std::to_string(i), 8, 8, {0x10 * i, 0x808080}, 2);
    character.dialogSprite = MakeSprite(h.card.get(), "dchar" + std::to_string(i), 8, 8, {0x20 * i, 0x404040}, 2);
    h.ctrl->m_dialogCharacters[static_cast<std::size_t>(i - 1)] = character.dialogSprite.get();
    h.ctrl->m_characters.push_back(std::move(character));
  }
  g_characterCount = static_cast<std::int32_t>(h.ctrl->m_characters.size());
}

}  // namespace zel::test
