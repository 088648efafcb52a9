/*
 * Builds the sprites and frames that the drawing tests share. Pictures take the route through a
 * BMP file on disk into a CDib and from there into a sprite, so tests exercise the normal loading
 * code. RenderRoom draws its room and state in a drawing unit of its own, and CallsOf turns the
 * logged graphics calls into text that a test can compare.
 */
#include "tests/render/render_fixture.h"

#include <cmath>

#include "room/lobby_size.h"

namespace zel::test {

std::unique_ptr<CDib> MakeDib(const std::string& file, const Picture& picture) {
  WriteBmp24(file, picture);
  auto dib = std::make_unique<CDib>();
  dib->Create(file.c_str());
  return dib;
}

// The frames lie side by side in one row, one colour for each. The label also names the BMP file.
std::unique_ptr<CGyMultiSprite> MakeSprite(CGyCard* card, const std::string& label, int width, int height,
                                           const std::vector<std::uint32_t>& colours, int frames) {
  const std::unique_ptr<CDib> dib = MakeDib(label + ".bmp", GridPicture(width, height, frames, 1, colours));
  auto sprite = std::make_unique<CGyMultiSprite>(card);
  sprite->CreateFromDib(*dib, frames, 1, frames, 2);
  sprite->SetLabel(label);
  return sprite;
}

// Keeps the order of the log. An empty kind accepts calls of every kind; a call SetAlpha with 0
// and 9 on "strip" reads "strip.SetAlpha(0,9)".
std::vector<std::string> CallsOf(const GyCallLog& log, const std::string& op, const std::string& kind) {
  std::vector<std::string> lines;
  for (const GyCall& call : log.calls) {
    if (call.op != op || (!kind.empty() && call.kind != kind)) continue;
    std::string line = call.label + "." + call.op + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? "," : "") + std::to_string(call.args[i]);
    lines.push_back(line + ")");
  }
  return lines;
}

void RenderRoom::AddCharacters(int count) {
  // Numbering goes on from the characters already there: with two present, adding three makes
  // char3 to char5.
  const int first = static_cast<int>(room.characters.size()) + 1;
  for (int i = first; i < first + count; ++i) {
    RoomCharacter character;
    // The first frame's colour depends on the number, 0x30 for character 3 and 0x60 in the dialog,
    // so a pixel tells which character was drawn and where.
    character.roomSprite = MakeSprite(h.card.get(), "char" + std::to_string(i), 8, 8, {0x10u * i, 0x808080}, 2);
    character.dialogSprite = MakeSprite(h.card.get(), "dchar" + std::to_string(i), 8, 8, {0x20u * i, 0x404040}, 2);
    room.characters.push_back(std::move(character));
  }
}

void RenderRoom::DrawFrame(const zel::render::TableAmountsSource& amounts) {
  CGyViewport* const vp = h.viewport.get();
  GyUnit* const unit = vp->CreateUnit(GyRect{0, 0, kLobbyWidth, kDrawingHeight});
  // Drawing happens between BeginUnit and EndUnit, and the unit is deleted only after it has been
  // ended.
  vp->BeginUnit(unit, 3, true);
  zel::render::DrawRoom(vp, room, state, amounts);
  vp->EndUnit();
  vp->DeleteUnit(unit);
}

void SetCamera(CGyViewport& vp) {
  const float f = 1.0f;
  CMatrix projection;
  // The second angle is derived so that the tangents of the half angles keep the ratio 0.575: for
  // 1 radian it is about 0.609.
  projection.Perspective(f, 2.0f * std::atan(0.575f * std::tan(f / 2.0f)), 0.0f, 10000.0f);
  vp.SetView(CMatrix::Identity());
  vp.SetProjection(projection);
  vp.Set3dViewport(nullptr, 0.0f, 1.0f);
}

}  // namespace zel::test
