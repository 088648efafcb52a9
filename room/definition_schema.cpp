/*
 * Turns the schema tables into text: the name list defined here and the kinds declared in the
 * header become the Markdown reference. ReferenceTables drives the rest, printing the name list
 * first and then, for the kinds in kListedKinds, a heading, a sample entry built by Layout and
 * Needed, and a row per value with its form from FormText. Nothing here reads a script or keeps
 * state, so the functions can be called in any order.
 */
#include "room/definition_schema.h"

namespace zel::room {
namespace {

// Rows are printed in this order, and their texts go unescaped into Markdown cells, so a `|` in
// one would split its row. The type is the keyword written before the name, as in `vect2
// DialogPosition`.
constexpr TopLevelName kTopLevelNames[] = {
    {"sprite", "Background", "the room's picture, 800 x 465; a room without one is an error"},
    {"const", "RoomName",
     "\"text\": the room's name, which the keyboard focus says for an arrow leading here (the script's file name "
     "without one)"},
    {"const", "Alpha", "brightness of the resting lobby, 0 (black) to 255; 0 when absent"},
    {"const", "BackgroundMusic", "\"file.wav\": music, looping"},
    {"const", "BackgroundSound", "\"file.wav\": an ambient sound, looping"},
    {"const", "MinMaxVolume", "resting and full volume in decibels; -20, -5 when absent"},
    {"camera", "Camera", "the view of the jackpot panels: field of view (radians), 1, three rows, a position"},
    {"const", "Games", "the games: a list of game entries"},
    {"const", "Tables", "the tables: a list of table entries"},
    {"const", "Seats", "the seats: a list of seat entries"},
    {"const", "Navigators", "the arrows to other rooms: a list of navigator entries"},
    {"const", "Animations", "the animations: a list of animation entries"},
    {"const", "Jackpots", "the jackpot meters: a list of meter entries"},
    {"sprite", "IdleDealer", "dealers on the floor at a table nobody plays; a table's dealer frame picks the frame"},
    {"sprite", "PlayingDealer", "dealers on the floor at a table in play"},
    {"sprite", "IdleDealerInDialog", "the same in the table dialog; a layout's dealer frame picks the frame"},
    {"sprite", "PlayingDealerInDialog", "the same in the table dialog"},
    {"sprite", "CharacterInRoom",
     "players on the floor: a file pattern, a mask pattern, columns and the number of frames (not rows)"},
    {"sprite", "CharacterInDialog", "players in the table dialog: pattern, mask pattern, columns, frames"},
    {"const", "DialogTable", "the table dialog's layouts (at most 100): a list of dialog layout entries"},
    {"const", "DialogLabels",
     "1: the lobby writes the dialog's title and button labels (in the player's language) over pictures that carry no "
     "words; 0 or absent: the pictures hold them"},
    {"const", "NavigatorLabels",
     "1: an arrow under the pointer or the keyboard focus shows the target room's RoomName; 0 or absent: no labels"},
    {"const", "FavouriteStar",
     "1: the table dialog has a star beside the table number that keeps the table as a favourite; 0 or absent: none"},
    {"const", "FinderButton",
     "the name of a vect2: where a \"Find a table\" button (130 x 26) opens the table finder; absent: no button"},
    {"vect2", "DialogPosition", "top-left of the dialog; layout positions are relative to it"},
    {"const", "TableWidth", "width of the dialog's table area"},
    {"vect2", "ButtonPosition", "the dialog's first button"},
    {"const", "ButtonSpace", "the distance between the dialog's three buttons"},
    {"vect2", "TablePosition", "the dialog's table picture, relative to the bottom of the tab"},
    {"sprite", "TabSeatSelection", "the dialog's tab"},
    {"sprite", "TabBackground", "the dialog's body"},
    {"sprite", "ButtonPlayAlone", "3 frames: plain, pressed, under the pointer"},
    {"sprite", "ButtonWatch", "3 frames, as ButtonPlayAlone"},
    {"sprite", "ButtonCasinoFloor", "3 frames, as ButtonPlayAlone"},
};

}  // namespace

std::span<const TopLevelName> TopLevelNames() { return kTopLevelNames; }

// Gives the position of the last needed value plus one, so an optional value standing before a
// needed one would count too. For a table, items 0 to 4 are needed and the depth is not, which
// gives 5; a kind without needed values gives 0.
std::size_t Needed(const DefinitionKind& kind) {
  std::size_t needed = 0;
  for (std::size_t i = 0; i < kind.values.size(); ++i) {
    if (kind.values[i].needed) needed = i + 1;
  }
  return needed;
}

std::string Layout(const DefinitionKind& kind) {
  std::string out;
  for (const ValueSpec& v : kind.values) {
    std::string_view role = v.role;
    // Articles go so that the roles read as a plain list: a navigator gives "position, picture,
    // target script". Only "the " and "a " are taken off; a role starting with "an " would keep
    // it.
    if (role.substr(0, 4) == "the ") role.remove_prefix(4);
    if (role.substr(0, 2) == "a ") role.remove_prefix(2);
    out += (out.empty() ? "" : ", ") + std::string(role);
  }
  return out;
}

std::string_view FormText(ValueForm form) {
  // There is no default case, so a compiler that checks enum switches can point out a form added
  // without a text. The empty string below is left for values outside the enumeration.
  switch (form) {
    case ValueForm::WholeNumber: return "whole number";
    case ValueForm::Number: return "number";
    case ValueForm::Text: return "word or \"text\"";
    case ValueForm::Point: return "vect2 name";
    case ValueForm::Points: return "vect2 name (several points)";
    case ValueForm::Picture: return "sprite name";
    case ValueForm::Sound: return "sound name";
    case ValueForm::Numbers: return "const name (whole numbers)";
    case ValueForm::Jackpot: return "jackpot name";
    case ValueForm::Panel: return "rect3 name";
    case ValueForm::ScriptFile: return "\"script path\"";
  }
  return "";
}

std::string ReferenceTables() {
  std::string out = "#### Names the lobby looks up\n\n| Definition | Meaning |\n|---|---|\n";
  for (const TopLevelName& n : kTopLevelNames) {
    out += "| `" + std::string(n.type) + " " + std::string(n.name) + "` | " + std::string(n.meaning) + " |\n";
  }
  for (const DefinitionKind* kind : kListedKinds) {
    // The noun loses its article: "a dialog layout" is cut after the first space to "dialog
    // layout". A noun without a space would stay whole, since npos + 1 wraps to 0.
    out += "\n#### " + std::string(kind->noun.substr(kind->noun.find(' ') + 1)) + ": an entry of `const " +
           std::string(kind->listedIn) + "`\n\n";
    out += "`const Name : " + Layout(*kind) + ";` (" + std::to_string(Needed(*kind)) + " needed)\n\n";
    out += "| Item | Value | Form | Meaning |\n|---|---|---|---|\n";
    // Items are numbered from 0, matching the positions At gives.
    for (std::size_t i = 0; i < kind->values.size(); ++i) {
      const ValueSpec& v = kind->values[i];
      out += "| " + std::to_string(i) + (v.needed ? "" : " (optional)") + " | " + std::string(v.role) + " | " +
             std::string(FormText(v.form)) + " | " + std::string(v.note) + " |\n";
    }
  }
  return out;
}

}  // namespace zel::room
