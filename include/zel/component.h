// The lobby control as a component: what a host sees of libzel.so.
//
// The library exports exactly these symbols (everything else is hidden):
//
//   DllRegisterServer     writes the type library ZELLib 1.0 and then the class
//                         ZEL ("ZEL.ZELCtrl.1") into the registry file
//                         (platform/com/registry.h), both naming this library's
//                         path. 0 on success; 0x80040200 when the type library
//                         step fails (the class is then left untouched);
//                         0x80040201 when the class step fails.
//   DllUnregisterServer   removes the type library, then the class. 0x80040200
//                         when the type library is not registered (or the file
//                         cannot be changed), 0x80040201 for the class step.
//   DllGetClassObject     the class factory of ZEL (IID_IClassFactory or
//                         IID_IUnknown). Each CreateInstance makes one new
//                         control with its window, so the window services
//                         (zel::win::SetServices) must be installed first.
//   DllCanUnloadNow       0 (S_OK) when no object and no server lock remains,
//                         1 (S_FALSE) otherwise.
//   zel_version_info      the version record (ZelVersionInfo below).
//   zel_resource_table    the resources: type library, bitmap 1, string 1,
//                         version record (ZelResourceTable below).
//
// Ownership: every interface pointer handed out carries one reference that the
// receiver gives back with Release. The HostContext passed to InitGame stays
// the host's; the control keeps its address for the rest of its life.
//
// Threads: apartment. Create a control, call it, and release it on one thread,
// the thread that runs the window services; events arrive on it too. Invoke
// from any other thread is refused with RPC_E_WRONG_THREAD (0x8001010E).
//
// A control object answers QueryInterface for:
//   IID_IUnknown, IID_IDispatch, IID__DZEL       InitGame, ExitGame, Quit, Init by DISPID
//   IID_IConnectionPointContainer                the connection point of _DZELEvents
//   IID_IControlInfo                             class id, miscellaneous status, class type info
//   IID_IZelWindow                               the window-event entry points (below)
#pragma once

#include <cstdint>

#include "platform/com/com.h"

namespace zel::win {
class Window;
class WindowHandler;
}  // namespace zel::win

namespace zel {

// The four fixed identifiers. Hosts refer to them: they never change.
inline constexpr com::GUID LIBID_ZELLib = {
    0xBFDCE914, 0x3F17, 0x46F0, {0x9B, 0x5E, 0xB4, 0xFB, 0xB9, 0xE0, 0x52, 0x32}};
inline constexpr com::IID IID__DZEL = {0x0E48A0EE, 0x673A, 0x4C3E, {0xA8, 0xD5, 0x9F, 0x5B, 0xE7, 0x65, 0x70, 0x61}};
inline constexpr com::IID IID__DZELEvents = {
    0x7414427D, 0x3950, 0x4548, {0xA4, 0xDA, 0xF8, 0xFF, 0xE4, 0xC6, 0x58, 0x9B}};
inline constexpr com::CLSID CLSID_ZEL = {0xDD71BAA9, 0xD1B5, 0x48E6, {0xA5, 0x3C, 0xBF, 0x30, 0x23, 0xB0, 0xDE, 0xC2}};
// The extra interface through which a host drives the control's window events.
inline constexpr com::IID IID_IZelWindow = {
    0xA2C91AC2, 0x6B69, 0x48A3, {0xBB, 0x82, 0x1D, 0x78, 0xB4, 0x31, 0x05, 0x66}};

inline constexpr const char* kZelProgId = "ZEL.ZELCtrl.1";
inline constexpr std::uint16_t kZelLibMajor = 1;
inline constexpr std::uint16_t kZelLibMinor = 0;
inline constexpr std::uint32_t kZelLibLocale = 0x409;
// Recompose on resize, cannot link inside, inside-out, activate when visible,
// set client site first.
inline constexpr std::uint32_t kZelMiscStatus = 0x20191;

// DISPIDs of _DZEL.
inline constexpr com::DispId DISPID_InitGame = 1;
inline constexpr com::DispId DISPID_ExitGame = 2;
inline constexpr com::DispId DISPID_Quit = 3;
inline constexpr com::DispId DISPID_Init = 4;
// DISPIDs of _DZELEvents. B, C and D are declared and never fired.
inline constexpr com::DispId DISPID_StartGame = 1;
inline constexpr com::DispId DISPID_B = 2;
inline constexpr com::DispId DISPID_C = 3;
inline constexpr com::DispId DISPID_D = 4;
inline constexpr com::DispId DISPID_BeginIndication = 5;
inline constexpr com::DispId DISPID_EndIndication = 6;
// Beyond the four events above: the keyboard focus moved (name, description,
// x, y, width, height of the item in control coordinates).
inline constexpr com::DispId DISPID_FocusChanged = 7;

// The host's own window messages, delivered through
// IZelWindow::Handler()->OnHostMessage (or the typed calls of LobbyClient).
// 3026 suspends the lobby (low byte of the first parameter nonzero) or resumes
// it (zero); 3029 says the context's sound switch changed; 3030 with first
// parameter 108 closes the table dialog.
inline constexpr unsigned LobbyMsgSuspend = 3026;
inline constexpr unsigned LobbyMsgSoundChanged = 3029;
inline constexpr unsigned LobbyMsgCloseDialog = 3030;
inline constexpr std::uintptr_t kCloseDialogParam = 108;
// 3031 shows (first parameter nonzero) or hides (zero) the hit-area overlay
// for room authors: every area a click can reach, outlined and labelled.
inline constexpr unsigned LobbyMsgHitOverlay = 3031;
// 3032 reloads the room shown from its script, as a room switch to the same
// script, when the script has no errors; otherwise the room stays and the
// errors go to the log.
inline constexpr unsigned LobbyMsgReloadRoom = 3032;
// Beyond those: 3040 sets reduced motion (low byte of the first parameter
// nonzero) or full motion (zero). Under reduced motion animations hold their
// first frame with their sounds silent, jackpot meters jump to their amounts
// with their pattern still, and sound fades end at once.
inline constexpr unsigned LobbyMsgMotion = 3040;
// 3041 opens the table finder over the floor (first parameter nonzero) or
// closes it (zero).
inline constexpr unsigned LobbyMsgFinder = 3041;

// The control's window: the entry points of its window events, for hosts that
// run their own window system. Both pointers are the control's and stay valid
// while the object lives (Window() is null if the window could not be made).
// With the headless services, deliver events through HeadlessServices'
// Deliver* functions on Window(); an SDL host calls Handler()'s OnPointerMove,
// OnPointerDown, OnPointerUp, OnKey, OnActivate, OnDraw and OnHostMessage itself.
// Timers are started by the control and fired by the window services.
class IZelWindow : public com::IUnknown {
 public:
  virtual zel::win::WindowHandler* Handler() = 0;
  virtual zel::win::Window* Window() = 0;

 protected:
  ~IZelWindow() = default;
};

}  // namespace zel

extern "C" {

// The version record. Strings are NUL-terminated UTF-8 (ASCII here).
struct ZelVersionInfo {
  std::uint32_t size;  // sizeof(ZelVersionInfo)
  std::uint16_t fileVersion[4];
  std::uint16_t productVersion[4];
  std::uint16_t language;  // 0x0409: U.S. English
  std::uint16_t codePage;  // 65001: Unicode (UTF-8)
  char fileDescription[64];
  char internalName[16];
  char originalFilename[16];
};

// Resource types, numbered as the usual resource tables number them.
enum : std::uint16_t {
  kZelResBitmap = 2,
  kZelResString = 6,
  kZelResVersion = 16,
  kZelResTypeLib = 0x100,  // data: a zel::com::TypeLibrary
};

struct ZelResource {
  std::uint16_t type;
  std::uint16_t id;
  const void* data;
  std::uint32_t size;  // bytes of data (strings: without the NUL)
};

struct ZelResourceTable {
  std::uint32_t count;
  const ZelResource* entries;
};

// Exported by libzel.so.
zel::com::HRESULT DllRegisterServer();
zel::com::HRESULT DllUnregisterServer();
zel::com::HRESULT DllGetClassObject(const zel::com::CLSID* clsid, const zel::com::IID* iid, void** out);
zel::com::HRESULT DllCanUnloadNow();
extern const ZelVersionInfo zel_version_info;
extern const ZelResourceTable zel_resource_table;

}  // extern "C"
