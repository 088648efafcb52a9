/*
 * Reads the demo's scripts for the places its pictures must fit: a room's camera and meter panels,
 * and the dialog's seats. Both readers load the script first, then follow names held in its
 * constant lists to the entries that carry the coordinates. The panels stay in the camera's space
 * until Outline widens one and Project turns its corners into lobby pixels.
 */
#include "demo/generator/script_places.h"

#include <cmath>

#include "room/lobby_size.h"
#include "script/script.h"

using zel::CMatrix;
using zel::CountedString;
using zel::CountedStringArray;
using zel::CScript;
using zel::kDrawingHeight;
using zel::kLobbyHeight;
using zel::kLobbyWidth;
using zel::ScriptSource;
using zel::Vec3;
using zel::Vect2;

namespace demo {
namespace {

// The first source that was not read fails the whole load, and its error also names the including
// script when there is one.
bool Load(const std::string& path, CScript& script, std::string& error) {
  script.Load(path.c_str());
  for (const ScriptSource& source : script.sources) {
    if (!source.read) {
      error = "cannot read " + source.written + (source.whyNotRead.empty() ? "" : ": " + source.whyNotRead);
      if (source.includedFrom >= 0) error += " (included by " + script.sources[source.includedFrom].written + ")";
      return false;
    }
  }
  // With no sources the loop above finds nothing wrong, so this case needs its own check.
  if (script.sources.empty()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

std::vector<std::string> Items(const CScript& script, const char* name) {
  CountedStringArray list;
  script.Find("const", name).GetList(list);
  std::vector<std::string> out;
  for (const CountedString& item : list) out.emplace_back(item.c_str());
  return out;
}

}  // namespace

Pt RoomPanels::Project(double x, double y, double z) const {
  // The lobby's camera: the vertical angle follows from the drawing area, and
  // the projected square maps onto the whole lobby picture.
  const double vertical = 2.0 * std::atan(double(kDrawingHeight) / kLobbyWidth * std::tan(fov / 2.0));
  CMatrix projection;
  projection.Perspective(fov, static_cast<float>(vertical), 0.0f, 10000.0f);
  const CMatrix m = view * projection;
  const double p[4] = {x, y, z, 1.0};
  double clip[4] = {0, 0, 0, 0};
  for (int c = 0; c < 4; ++c) {
    // The point is a row vector, so it meets the view first and the projection second.
    for (int r = 0; r < 4; ++r) clip[c] += p[r] * m.m[r][c];
  }
  // Dividing by w gives -1 to 1 across the picture; y is flipped because pixels count downwards,
  // so y = 1 lands on row 0.
  return {(clip[0] / clip[3] + 1) * kLobbyWidth / 2, (1 - clip[1] / clip[3]) * kLobbyHeight / 2};
}

std::array<Pt, 4> RoomPanels::Outline(const std::array<Vec3, 4>& panel, double margin, int faceWidth,
                                      int faceHeight) const {
  // Corner k moves away from its neighbour along the top or bottom edge and
  // from its neighbour along the side.
  constexpr int kAcross[4] = {1, 0, 3, 2};
  constexpr int kAlong[4] = {3, 2, 1, 0};
  // A margin of 2 on a 300 x 40 face gives b = 0.05: the panel grows by 5% of its height at both
  // top and bottom.
  const double a = margin / faceWidth, b = margin / faceHeight;
  std::array<Pt, 4> out;
  for (int k = 0; k < 4; ++k) {
    const Vec3& q = panel[k];
    const Vec3& h = panel[kAcross[k]];
    const Vec3& v = panel[kAlong[k]];
    // Widening comes before projection, so the margin is foreshortened like the panel itself.
    out[k] = Project(q.x + a * (q.x - h.x) + b * (q.x - v.x), q.y + a * (q.y - h.y) + b * (q.y - v.y),
                     q.z + a * (q.z - h.z) + b * (q.z - v.z));
  }
  return out;
}

bool ReadRoomPanels(const std::string& path, RoomPanels& out, std::string& error) {
  CScript script;
  if (!Load(path, script, error)) return false;
  float second = 0;
  script.Find("camera", "Camera").GetCamera(out.fov, second, out.view);
  out.panels.clear();
  for (const std::string& meter : Items(script, "Jackpots")) {
    const std::vector<std::string> items = Items(script, meter.c_str());
    std::vector<Vec3> corners;
    if (items.size() >= 3) script.GetRect3(items[2].c_str(), corners);
    // A meter with fewer than three items also ends here, its corners still empty.
    if (corners.size() < 4) {
      error = path + ": the panel of meter " + meter + " has fewer than four corners";
      return false;
    }
    out.panels.push_back({corners[0], corners[1], corners[2], corners[3]});
  }
  return true;
}

bool ReadDialogSeats(const std::string& path, int tabHeight, std::vector<DialogSeats>& out, std::string& error) {
  CScript script;
  if (!Load(path, script, error)) return false;
  const Vect2 table = script.Find("vect2", "TablePosition").GetVect2();
  out.clear();
  for (const std::string& layout : Items(script, "DialogTable")) {
    const std::vector<std::string> items = Items(script, layout.c_str());
    // Unlike an incomplete meter, a short layout is skipped without an error.
    if (items.size() < 6) continue;
    DialogSeats seats;
    seats.tablePicture = script.Find("sprite", items[2].c_str()).GetString("").c_str();
    std::vector<Vect2> characters;
    script.Find("vect2", items[5].c_str()).GetVect2List(characters);
    // With the table at y 100 and a tab of 34, a character at y 150 gets seat y 16.
    for (const Vect2& c : characters) seats.seats.push_back({double(c.x - table.x), double(c.y - table.y - tabHeight)});
    out.push_back(std::move(seats));
  }
  return true;
}

}  // namespace demo
