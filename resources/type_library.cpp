// The type library of the lobby control. Its interface tables are the
// control's external contract: names, order, DISPIDs, parameter names and
// types stay as they are.
#include "resources/resources.h"

namespace zel::res {

// Returns the one shared library object, built on the first call and kept until the program ends.
// ResourceTable stores its address, so it must not become a temporary or be rebuilt.
const com::TypeLibrary& TypeLibrary() {
  using com::VarType;
  // Building inside a lambda lets the static be const and complete as soon as it is initialised,
  // which the language does once even when threads race for it.
  static const com::TypeLibrary library = [] {
    com::TypeLibrary lib;
    lib.guid = LIBID_ZELLib;
    lib.name = "ZELLib";
    lib.major = kZelLibMajor;
    lib.minor = kZelLibMinor;
    lib.locale = kZelLibLocale;
    lib.flags = com::kLibControl;
    lib.help = "ZEL ActiveX Control module";

    com::TypeInfo dispatch;
    dispatch.kind = com::TypeKind::Dispatch;
    dispatch.guid = IID__DZEL;
    dispatch.name = "_DZEL";
    dispatch.help = "Dispatch interface for ZEL Control";
    // Describe prints this flag as "hidden" after the GUID.
    dispatch.flags = com::kTypeHidden;
    // pPars is declared as a pointer to a 16-bit integer; hosts pass the
    // address of their HostContext there.
    dispatch.funcs = {
        {DISPID_InitGame,
         "InitGame",
         {{"game", VarType::I2}, {"pPars", VarType::Pointer, VarType::I2}},
         VarType::I2,
         ""},
        {DISPID_ExitGame, "ExitGame", {{"game", VarType::I2}}, VarType::I2, ""},
        {DISPID_Quit, "Quit", {}, VarType::I2, ""},
        {DISPID_Init, "Init", {}, VarType::Empty, ""},
    };

    com::TypeInfo events;
    events.kind = com::TypeKind::Dispatch;
    events.guid = IID__DZELEvents;
    events.name = "_DZELEvents";
    events.help = "Event interface for ZEL Control";
    // Every event has an Empty result: the control tells the host something and gets no value
    // back. Parameters are listed in the order a handler receives them.
    events.funcs = {
        {DISPID_StartGame, "StartGame", {{"GameNo", VarType::I2}}, VarType::Empty, ""},
        {DISPID_B, "B", {}, VarType::Empty, ""},
        {DISPID_C, "C", {}, VarType::Empty, ""},
        {DISPID_D, "D", {}, VarType::Empty, ""},
        {DISPID_BeginIndication, "BeginIndication", {{"a", VarType::Text}, {"B", VarType::Bool}}, VarType::Empty, ""},
        {DISPID_EndIndication, "EndIndication", {}, VarType::Empty, ""},
        {DISPID_FocusChanged,
         "FocusChanged",
         {{"name", VarType::Text},
          {"description", VarType::Text},
          {"x", VarType::I4},
          {"y", VarType::I4},
          {"w", VarType::I4},
          {"h", VarType::I4}},
         VarType::Empty,
         ""},
    };

    // The class has no funcs of its own. It points to the two interfaces above by GUID, so their
    // position in lib.types does not matter to the lookup.
    com::TypeInfo coclass;
    coclass.kind = com::TypeKind::CoClass;
    coclass.guid = CLSID_ZEL;
    coclass.name = "ZEL";
    coclass.help = "ZEL Control";
    coclass.flags = com::kTypeCanCreate | com::kTypeControl;
    // Both GUIDs must equal those set on the dispatch and event types, or Find cannot resolve
    // them.
    coclass.defaultInterface = IID__DZEL;
    coclass.eventInterface = IID__DZELEvents;

    // The three locals are moved from here, so changes to them belong above this line.
    lib.types = {std::move(dispatch), std::move(events), std::move(coclass)};
    return lib;
  }();
  return library;
}

}  // namespace zel::res
