// One description of every definition the lobby reads: the top-level names it
// looks up by itself, and for each kind of list entry (a table, a seat, ...)
// its values in order, their form, whether the loader needs them and what
// they mean. The readers take their item positions from here, the checker
// its counts, roles and the references it follows, and the reference tables
// of docs/scene-language.md are printed from it (`zel-room reference`), so a
// kind is described in one place.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zel::room {

enum class ValueForm {
  WholeNumber,  // decimal digits with an optional sign
  Number,       // a decimal number, with a point or an exponent if need be
  Text,         // a word or a quoted text
  Point,        // names a vect2 definition
  Points,       // names a vect2 definition of several points
  Picture,      // names a sprite definition
  Sound,        // names a sound definition
  Numbers,      // names a const definition: a list of whole numbers
  Jackpot,      // names a jackpot definition
  Panel,        // names a rect3 definition
  ScriptFile,   // a quoted path of a scene script
};

struct ValueSpec {
  std::string_view key;   // how the readers and the checker ask for it
  std::string_view role;  // as the checker's messages name it ("the position")
  ValueForm form;
  bool needed;            // the loader needs it (those after the last needed one are optional)
  std::string_view note;  // ranges, defaults and meaning, for the reference
};

struct DefinitionKind {
  std::string_view key;       // "navigator"
  std::string_view noun;      // "a navigator", in messages
  std::string_view listedIn;  // the const list naming entries of this kind ("Navigators")
  std::span<const ValueSpec> values;
};

// The position of value `key` of `kind`; a key the kind does not have does not compile.
consteval std::size_t At(const DefinitionKind& kind, std::string_view key) {
  for (std::size_t i = 0; i < kind.values.size(); ++i) {
    if (kind.values[i].key == key) return i;
  }
  throw "no such value";
}

// How many values the loader needs: up to the last needed one.
std::size_t Needed(const DefinitionKind& kind);
// "position, arrow picture, target script": the roles in order, for messages.
std::string Layout(const DefinitionKind& kind);
// How a value of this form is written, for the reference ("vect2 name").
std::string_view FormText(ValueForm form);

inline constexpr ValueSpec kGameValues[] = {
    {"number", "the game number", ValueForm::WholeNumber, true, "0 to 99; outside, the game is skipped"},
    {"name", "the name", ValueForm::Text, true, "for people reading the file; the lobby does not use it"},
    {"kind", "the kind", ValueForm::Text, true, "`Multiplayer` or `Machine`, any letter case"},
    {"numbers", "the numbers", ValueForm::WholeNumber, false,
     "Multiplayer: the game number played alone (the dialog's \"play alone\"); Machine: the subtypes, one drawn at "
     "random for a table without its own; further values likewise"},
};
inline constexpr DefinitionKind kGame{"game", "a game", "Games", kGameValues};

inline constexpr ValueSpec kTableValues[] = {
    {"id", "the table id", ValueForm::WholeNumber, true, "game number x 1000 + table number (2001: table 1 of game 2)"},
    {"area", "the area position", ValueForm::Point, true, "top-left of what the pointer hits"},
    {"size", "the area size", ValueForm::Point, true, "both edges belong to the area"},
    {"dealer frame", "the dealer frame", ValueForm::WholeNumber, true,
     "frame of `IdleDealer` / `PlayingDealer`, from 0 (Machine tables: the subtype, 0 for one drawn from the game's)"},
    {"dealer", "the dealer position", ValueForm::Point, true,
     "where the dealer is drawn (Machine tables: a \"label\" instead, \"\" for the game's name)"},
    {"depth", "the depth", ValueForm::WholeNumber, false,
     "drawing order on the floor, ascending, then y; -1 when absent"},
};
inline constexpr DefinitionKind kTable{"table", "a table", "Tables", kTableValues};

inline constexpr ValueSpec kSeatValues[] = {
    {"table", "the table id", ValueForm::WholeNumber, true, "one of `const Tables`"},
    {"seat", "the seat number", ValueForm::WholeNumber, true, "as the server names it; shown at the dialog's place k"},
    {"frame", "the character frame", ValueForm::WholeNumber, true, "frame of `CharacterInRoom`, from 0"},
    {"position", "the position", ValueForm::Point, true, "where the player is drawn, stretched into the size"},
    {"size", "the size", ValueForm::Point, true, "should touch the table's area"},
    {"depth", "the depth", ValueForm::WholeNumber, false, "-1 when absent"},
};
inline constexpr DefinitionKind kSeat{"seat", "a seat", "Seats", kSeatValues};

inline constexpr ValueSpec kNavigatorValues[] = {
    {"position", "the position", ValueForm::Point, true,
     "top-left of the arrow; the arrow's frame size is what the pointer hits"},
    {"picture", "the picture", ValueForm::Picture, true, "3 frames: plain, under the pointer, pressed"},
    {"target", "the target script", ValueForm::ScriptFile, true, "the room a click loads; it must exist"},
};
inline constexpr DefinitionKind kNavigator{"navigator", "a navigator", "Navigators", kNavigatorValues};

inline constexpr ValueSpec kAnimationValues[] = {
    {"picture", "the picture", ValueForm::Picture, true, "its frames are the steps' frames, from 0"},
    {"position", "the position", ValueForm::Point, true, "top-left"},
    {"shortest", "the shortest pause", ValueForm::WholeNumber, true, "ms between runs"},
    {"longest", "the longest pause", ValueForm::WholeNumber, true, "ms; equal pauses: the animation runs on and on"},
    {"steps", "the steps", ValueForm::Numbers, true, "frame, ms, frame, ms, ...; an odd count drops the last frame"},
    {"sound", "the sound", ValueForm::Sound, false, "plays as a run starts"},
};
inline constexpr DefinitionKind kAnimation{"animation", "an animation", "Animations", kAnimationValues};

inline constexpr ValueSpec kMeterValues[] = {
    {"id", "the jackpot id", ValueForm::WholeNumber, true, "as the casino names the jackpot"},
    {"jackpot", "the jackpot definition", ValueForm::Jackpot, true, "pictures, glyphs and template (below)"},
    {"panel", "the panel", ValueForm::Panel, true, "four corners (x, y, z) in the camera's space"},
};
inline constexpr DefinitionKind kMeter{"meter", "a jackpot meter", "Jackpots", kMeterValues};

inline constexpr ValueSpec kDialogLayoutValues[] = {
    {"first", "the first table id", ValueForm::WholeNumber, true, "the layout serves ids first to last"},
    {"last", "the last table id", ValueForm::WholeNumber, true, "ranges of two layouts should not overlap"},
    {"table picture", "the table picture", ValueForm::Picture, true, ""},
    {"dealer frame", "the dealer frame", ValueForm::WholeNumber, true,
     "frame of `IdleDealerInDialog` / `PlayingDealerInDialog`"},
    {"seat frames", "the seat frames", ValueForm::Numbers, true, "frame of `CharacterInDialog` per seat, at most 7"},
    {"characters", "the character positions", ValueForm::Points, true, "one point per seat"},
    {"dealer", "the dealer position", ValueForm::Point, true, ""},
    {"seat areas", "the seat areas", ValueForm::Points, true, "top-left of each seat's clickable area"},
    {"seat size", "the seat area size", ValueForm::Point, true, "right and bottom edges not included"},
    {"names", "the name anchors", ValueForm::Points, true, "where each player's name is written"},
    {"alignments", "the name alignments", ValueForm::Numbers, true, "0 left, 1 centred, 2 right"},
    {"number line", "a text line position", ValueForm::Point, true, "the table number"},
    {"first amount", "a text line position", ValueForm::Point, true, "the first amount"},
    {"second amount", "a text line position", ValueForm::Point, true, "the second amount"},
};
inline constexpr DefinitionKind kDialogLayout{"dialog layout", "a dialog layout", "DialogTable", kDialogLayoutValues};

// Every kind of list entry, in the order of the reference.
inline constexpr const DefinitionKind* kListedKinds[] = {&kGame,      &kTable, &kSeat,        &kNavigator,
                                                         &kAnimation, &kMeter, &kDialogLayout};

// A definition the loader or the lobby looks up by its own name.
struct TopLevelName {
  std::string_view type;
  std::string_view name;
  std::string_view meaning;
};
std::span<const TopLevelName> TopLevelNames();

// The reference's tables in Markdown: the top-level names, then each kind's values.
std::string ReferenceTables();

}  // namespace zel::room
