// libzel.so from outside, as a host sees it: loaded with dlopen, registered
// into a temporary registry, found by program identifier, created through its
// class factory and driven by dispatch and window events.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "include/zel/component.h"
#include "include/zel/host_context.h"
#include "include/zel/lobby_client.h"
#include "platform/com/com.h"
#include "platform/com/registry.h"
#include "platform/comm/fixed_component.h"
#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "platform/text/messages.h"
#include "platform/win/headless.h"
#include "tests/common/files_fixture.h"

namespace zel {
namespace {

using com::HRESULT;
using com::Variant;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The library, loaded once for the whole test program (a host keeps it too).
struct Library {
  // Null after a failed dlopen, and then the fields below stay null too. LibraryTest::SetUp checks
  // the handle and the four functions before a test uses them.
  void* handle = nullptr;
  com::DllRegisterServerFn registerServer = nullptr;
  com::DllRegisterServerFn unregisterServer = nullptr;
  com::DllGetClassObjectFn getClassObject = nullptr;
  com::DllCanUnloadNowFn canUnloadNow = nullptr;
  const ZelVersionInfo* version = nullptr;
  const ZelResourceTable* resources = nullptr;
  // The real path with symbolic links resolved, to compare with the paths that registration
  // writes. Empty if the library did not load or realpath failed.
  std::string path;

  // The static is filled by the lambda on the first call, and later calls return the same object.
  // The handle is not closed again, so pointers into the library stay good from one test to the
  // next.
  static Library& Get() {
    static Library lib = [] {
      Library l;
      // RTLD_NOW binds the library's functions at once, so an unresolved one fails here and not in
      // the middle of a test. RTLD_LOCAL keeps its symbols out of global lookup, so they are
      // fetched by dlsym from this handle.
      l.handle = ::dlopen(ZEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
      if (l.handle == nullptr) return l;
      l.registerServer = reinterpret_cast<com::DllRegisterServerFn>(::dlsym(l.handle, "DllRegisterServer"));
      l.unregisterServer = reinterpret_cast<com::DllRegisterServerFn>(::dlsym(l.handle, "DllUnregisterServer"));
      l.getClassObject = reinterpret_cast<com::DllGetClassObjectFn>(::dlsym(l.handle, "DllGetClassObject"));
      l.canUnloadNow = reinterpret_cast<com::DllCanUnloadNowFn>(::dlsym(l.handle, "DllCanUnloadNow"));
      // This record and the resource table below are not checked by SetUp. They may be null, so a
      // test that reads them first has to look.
      l.version = static_cast<const ZelVersionInfo*>(::dlsym(l.handle, "zel_version_info"));
      l.resources = static_cast<const ZelResourceTable*>(::dlsym(l.handle, "zel_resource_table"));
      char resolved[PATH_MAX];
      if (::realpath(ZEL_LIBRARY_PATH, resolved) != nullptr) l.path = resolved;
      return l;
    }();
    return lib;
  }

  // Type and number have to match together, since numbers repeat between types: string, version,
  // type library and bitmap each have a number 1. Without a table the loop does not start and the
  // result is null. The pointer leads into the library's own table and must not be freed.
  const ZelResource* Resource(std::uint16_t type, std::uint16_t id) const {
    for (std::uint32_t i = 0; resources != nullptr && i < resources->count; ++i) {
      if (resources->entries[i].type == type && resources->entries[i].id == id) return &resources->entries[i];
    }
    return nullptr;
  }
};

// A temporary directory with ZEL_REGISTRY pointing into it.
class LibraryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the bodies can call the four
  // functions without checks.
  void SetUp() override {
    ASSERT_NE(lib.handle, nullptr) << ::dlerror();
    ASSERT_NE(lib.registerServer, nullptr);
    ASSERT_NE(lib.unregisterServer, nullptr);
    ASSERT_NE(lib.getClassObject, nullptr);
    ASSERT_NE(lib.canUnloadNow, nullptr);
    // The config directory does not exist yet, so a first registration has to create it as well as
    // the file.
    registry = dir.Path() + "/config/registry";
    // The library stays loaded across tests while the directory changes, so this works only if the
    // variable is looked up at the time of each call and not once at load.
    UseRegistry(registry);
  }
  void TearDown() override { unsetenv("ZEL_REGISTRY"); }
  // The environment belongs to the whole process, so the setting reaches the loaded library as
  // well as the host code. The last argument replaces an earlier value.
  void UseRegistry(const std::string& path) { setenv("ZEL_REGISTRY", path.c_str(), 1); }

  Library& lib = Library::Get();
  // Tests write by relative name, such as config/registry, and read by dir.Path(). Both have to
  // lead to the same directory.
  TempDir dir;
  std::string registry;
};

TEST_F(LibraryTest, VersionRecordAndResources) {
  ASSERT_NE(lib.version, nullptr);
  const ZelVersionInfo& v = *lib.version;
  EXPECT_EQ(v.size, sizeof(ZelVersionInfo));
  EXPECT_EQ(std::vector<int>(v.fileVersion, v.fileVersion + 4), (std::vector<int>{5, 0, 0, 1}));
  EXPECT_EQ(std::vector<int>(v.productVersion, v.productVersion + 4), (std::vector<int>{5, 0, 0, 1}));
  EXPECT_STREQ(v.fileDescription, "ZEL ActiveX Control Module");
  EXPECT_STREQ(v.internalName, "ZEL");
  EXPECT_STREQ(v.originalFilename, "ZEL.OCX");
  EXPECT_EQ(v.language, 0x0409);

  ASSERT_NE(lib.resources, nullptr);
  const ZelResource* string1 = lib.Resource(kZelResString, 1);
  ASSERT_NE(string1, nullptr);
  // The text is built from the entry's size, so the comparison also proves that the size covers
  // exactly these characters and no terminator.
  EXPECT_EQ(std::string(static_cast<const char*>(string1->data), string1->size), "ZEL Control");
  const ZelResource* version = lib.Resource(kZelResVersion, 1);
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(static_cast<const ZelVersionInfo*>(version->data)->originalFilename, "ZEL.OCX");
  const ZelResource* typelib = lib.Resource(kZelResTypeLib, 1);
  ASSERT_NE(typelib, nullptr);
  // The data is a live com::TypeLibrary object, not a serialized form, so the test and the library
  // must be built with the same definition of that type.
  EXPECT_EQ(static_cast<const com::TypeLibrary*>(typelib->data)->name, "ZELLib");

  // Bitmap 1: a 16 x 15 BMP of 4 bits per pixel with 16 colours that the
  // picture reader decodes: silver corners, the wheel's golden hub in the middle.
  const ZelResource* bitmap = lib.Resource(kZelResBitmap, 1);
  ASSERT_NE(bitmap, nullptr);
  const auto* b = static_cast<const std::uint8_t*>(bitmap->data);
  // A BMP file header takes 14 bytes and the info header 40, together 54. The highest byte read
  // below is 49, so this check covers all the reads.
  ASSERT_GE(bitmap->size, 54u);
  // Reads four bytes, lowest first: 16, 0, 0, 0 gives 16. The top byte is made unsigned before the
  // shift, because a value of 128 or more moved up by 24 bits does not fit a signed int.
  auto u32 = [b](int at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24); };
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(u32(2), bitmap->size);
  // In the BMP headers the width is at byte 18, the height at 22, the bits per pixel at 28 and the
  // number of colours at 46.
  EXPECT_EQ(u32(18), 16u);
  EXPECT_EQ(u32(22), 15u);
  EXPECT_EQ(b[28], 4);
  EXPECT_EQ(u32(46), 16u);
  CDib dib;
  ASSERT_TRUE(dib.CreateFromMemory(bitmap->data, bitmap->size));
  ASSERT_EQ(dib.GetWidth(), 16);
  ASSERT_EQ(dib.GetHeight(), 15);
  // The mask drops the top byte, so only the colour is compared.
  EXPECT_EQ(dib.Pixels()[0] & 0xFFFFFF, 0xC0C0C0u);
  // Pixels lie row by row, so row 7, column 7 of a picture 16 wide is index 7 * 16 + 7 = 119.
  EXPECT_EQ(dib.Pixels()[7 * 16 + 7] & 0xFFFFFF, 0xFFFF00u);
}

// Registration cases: each starts from the registry state given, runs the
// steps in order and expects each step's result.
TEST_F(LibraryTest, RegistrationTable) {
  // The same program identifier under a foreign class. The table keeps a pointer to this text, so
  // the string has to outlive it.
  const std::string otherClass =
      "[class {11111111-2222-3333-4444-555555555555}]\nprogid = ZEL.ZELCtrl.1\npath = /elsewhere/lib.so\n";
  enum Step { Reg, Unreg };
  struct Case {
    const char* what;
    const char* initial;  // null: no registry file
    bool unwritable;      // the registry lies under a regular file
    std::vector<std::pair<Step, HRESULT>> steps;
    // Whether the type library's section is in the registry after the last step; the next field
    // says the same of the class.
    bool typelibAfter;
    bool classAfter;
  };
  // Both directions take the type library first and the class second, and the error names the step
  // that failed. A failed class step does not undo the first one: with a foreign program
  // identifier the type library stays registered, and when only the class is missing,
  // unregistering still removes the type library.
  const Case cases[] = {
      {"register into a fresh registry", nullptr, false, {{Reg, com::S_OK}}, true, true},
      {"registering twice is the same as once", nullptr, false, {{Reg, com::S_OK}, {Reg, com::S_OK}}, true, true},
      {"register, unregister", nullptr, false, {{Reg, com::S_OK}, {Unreg, com::S_OK}}, false, false},
      {"unregister what was never registered", nullptr, false, {{Unreg, com::SELFREG_E_TYPELIB}}, false, false},
      {"unregister twice",
       nullptr,
       false,
       {{Reg, com::S_OK}, {Unreg, com::S_OK}, {Unreg, com::SELFREG_E_TYPELIB}},
       false,
       false},
      {"type library cannot be registered: no class either",
       nullptr,
       true,
       {{Reg, com::SELFREG_E_TYPELIB}},
       false,
       false},
      {"a registry that cannot be read is not overwritten",
       "garbage\n",
       false,
       {{Reg, com::SELFREG_E_TYPELIB}},
       false,
       false},
      {"the program identifier belongs to another class",
       otherClass.c_str(),
       false,
       {{Reg, com::SELFREG_E_CLASS}},
       true,
       false},
      {"unregistering a class that is not there fails at the class step",
       "[typelib {BFDCE914-3F17-46F0-9B5E-B4FBB9E05232}]\nversion = 1.0\npath = /x.so\n",
       false,
       {{Unreg, com::SELFREG_E_CLASS}},
       false,
       false},
      {"another version of the type library is not unregistered",
       "[typelib {BFDCE914-3F17-46F0-9B5E-B4FBB9E05232}]\nversion = 2.0\npath = /x.so\n",
       false,
       {{Unreg, com::SELFREG_E_TYPELIB}},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without leftovers. This also removes the regular file named config that the
    // unwritable case puts there.
    std::filesystem::remove_all(dir.Path() + "/config");
    std::string path = registry;
    if (c.unwritable) {
      // A regular file where a directory is needed makes the write fail for any user. Taking away
      // write permission would not stop root.
      ASSERT_TRUE(WriteFile("config", "a file, not a directory"));
      path = dir.Path() + "/config/registry";
    } else if (c.initial != nullptr) {
      ASSERT_TRUE(WriteFile("config/registry", c.initial));
    }
    UseRegistry(path);
    std::string text;
    for (const auto& [step, expected] : c.steps) {
      // A mismatch is noted without ending the loop, so the later steps still run and the final
      // state is checked as well.
      EXPECT_EQ(step == Reg ? lib.registerServer() : lib.unregisterServer(), expected);
      // The first successful registration finds text empty and only stores the file. A second one,
      // as in the case that registers twice, is compared with it byte for byte.
      if (step == Reg && expected == com::S_OK) {
        // The same text each time: registering again changes nothing.
        if (!text.empty()) {
          EXPECT_EQ(ReadFile(path), text);
        }
        text = ReadFile(path);
      }
    }
    const com::Registry reg = com::Registry::Load(path);
    // The null test has to come first, because a std::string cannot be made from null. A file that
    // cannot be parsed has no sections to look up, so this case checks only that its bytes are
    // untouched and skips the two flags.
    if (c.initial != nullptr && std::string(c.initial) == "garbage\n") {
      EXPECT_EQ(ReadFile(path), "garbage\n");
      continue;
    }
    EXPECT_EQ(reg.Find("typelib", LIBID_ZELLib) != nullptr, c.typelibAfter);
    EXPECT_EQ(reg.Find("class", CLSID_ZEL) != nullptr, c.classAfter);
  }
  std::filesystem::remove_all(dir.Path() + "/config");
}

TEST_F(LibraryTest, RegistrationWritesTheClassAndTypeLibraryValues) {
  ASSERT_EQ(lib.registerServer(), com::S_OK);
  const com::Registry reg = com::Registry::Load(registry);
  ASSERT_TRUE(reg.Ok()) << reg.Error();
  const com::RegistrySection* tl = reg.Find("typelib", LIBID_ZELLib);
  ASSERT_NE(tl, nullptr);
  EXPECT_EQ(tl->Get("name"), "ZELLib");
  EXPECT_EQ(tl->Get("version"), "1.0");
  EXPECT_EQ(tl->Get("locale"), "0x409");
  // An absolute path, so that a host can load the library from whatever directory it runs in.
  EXPECT_EQ(tl->Get("path"), lib.path);
  // The same route a host takes: from the program identifier to the class and from there to the
  // library's path.
  const auto entry = reg.FindProgId("ZEL.ZELCtrl.1");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->clsid, CLSID_ZEL);
  EXPECT_EQ(entry->path, lib.path);
  const com::RegistrySection& cls = *entry->section;
  EXPECT_EQ(cls.Get("name"), "ZEL Control");
  EXPECT_EQ(cls.Get("threading"), "apartment");
  // The same value that the control reports through GetMiscStatus. A change has to be made in both
  // places.
  EXPECT_EQ(cls.Get("miscstatus"), "0x20191");
  // The library's path, a comma and the number of the bitmap resource, here bitmap 1.
  EXPECT_EQ(cls.Get("toolbox"), lib.path + ",1");
  EXPECT_EQ(cls.Get("typelib"), "{BFDCE914-3F17-46F0-9B5E-B4FBB9E05232}");
  EXPECT_EQ(cls.Get("typelib_version"), "1.0");
}

TEST_F(LibraryTest, ClientCannotBeCreatedFromABrokenRegistry) {
  struct Case {
    const char* what;
    const char* text;  // null: no file
    // A part of the message is enough, so the directory in front of the registry's name does not
    // matter.
    const char* error;
  };
  const Case cases[] = {
      {"missing", nullptr, "registry: program identifier ZEL.ZELCtrl.1 is not registered"},
      {"empty", "", "registry: program identifier ZEL.ZELCtrl.1 is not registered"},
      {"truncated", "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nprogid = ZEL.ZELCtrl.1\n",
       "registry:1: class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2} is not registered: it has no path"},
      {"nonsense", "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\n\n\x01\x02 what is this\n", "registry:3:"},
      {"a library that is not there",
       "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nprogid = ZEL.ZELCtrl.1\n"
       "path = /nowhere/libzel.so\n",
       "/nowhere/libzel.so: cannot be loaded"},
      {"a library of another major version",
       "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nprogid = ZEL.ZELCtrl.1\npath = " ZEL_OTHER_MAJOR_PATH "\n",
       ZEL_OTHER_MAJOR_PATH ": is version 4.2.0.7 of the lobby library; this host needs version 5"},
      {"a library without a version record",
       "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nprogid = ZEL.ZELCtrl.1\npath = " ZEL_UNVERSIONED_PATH "\n",
       ZEL_UNVERSIONED_PATH ": has no version record (zel_version_info)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.Path() + "/config");
    if (c.text != nullptr) {
      ASSERT_TRUE(WriteFile("config/registry", c.text));
    }
    LobbyClient client = LobbyClient::Create("ZEL.ZELCtrl.1");
    EXPECT_FALSE(client);
    EXPECT_NE(client.Error().find(c.error), std::string::npos) << client.Error();
    // A client that failed to connect can still be called. It answers with -1 or null and does not
    // reach for a control that it does not have.
    EXPECT_EQ(client.InitGame(1, nullptr), -1);
    EXPECT_EQ(client.Window(), nullptr);
  }
}

// The host's devices and window system, as a host sets them up before it
// creates a control.
struct Host {
  // The order matters: the engine is started before it is asked for a card, and the viewport is
  // built on that card. The context then points at members of this object, so a Host has to
  // outlive the controls that were given its context.
  Host() {
    win::SetServices(&services);
    CGyEngine::Init(0);
    card = CGyEngine::GetFirstCard();
    viewport = std::make_unique<CGyViewport>(card);
    viewport->Create(800, 465, 0);
    std::memset(&ctx, 0, sizeof ctx);
    ctx.card = card;
    ctx.soundCard = &soundCard;
    ctx.viewport = viewport.get();
    ctx.soundEnabled = 1;
    // The registered component shares this state, which lets a test read afterwards what the
    // control called.
    comm::RegisterFixedComponent(commState);
  }
  // Runs before the members are destroyed, so the global pointer to services is taken back while
  // the object still exists.
  ~Host() {
    comm::UnregisterComponentClass(comm::kCommClassId);
    win::SetServices(nullptr);
  }
  win::HeadlessServices services;
  CGyCard* card = nullptr;
  std::unique_ptr<CGyViewport> viewport;
  CMemorySoundCard soundCard;
  HostContext ctx{};
  std::shared_ptr<comm::FixedCommState> commState = std::make_shared<comm::FixedCommState>();
};

// A room with one slot machine at (100, 100) - (150, 150).
void WriteMachineRoom() {
  // A fatal failure here leaves only this function, not the calling test. The values come back in
  // the test: 22 as StartGame(22) and 101 as /SUBTYPE:101. Position and size give the square from
  // 100 to 150 both ways, which holds the points 120, 120 and 125, 140 used there.
  ASSERT_TRUE(WriteFile("scripts/room.dsc",
                        "const Games : GameSlots;\n"
                        "const GameSlots : 22, \"Slots\", Machine, 101, 102;\n"
                        "const Tables : Slot1;\n"
                        "const Slot1 : 22001, Slot1Area, SlotSize, 101, \"Lucky\";\n"
                        "vect2 Slot1Area : at (100, 100);\n"
                        "vect2 SlotSize : at (50, 50);\n"));
}

TEST_F(LibraryTest, HostDrivesTheControlThroughTheWrapper) {
  ASSERT_EQ(lib.registerServer(), com::S_OK);
  WriteMachineRoom();
  Host host;
  {
    // The inner block ends the client's life before the library is asked whether it can go, and
    // while the host's devices still exist.
    LobbyClient lobby = LobbyClient::Create("ZEL.ZELCtrl.1");
    ASSERT_TRUE(lobby) << lobby.Error();
    // S_FALSE means still in use: the client holds a control.
    EXPECT_EQ(lib.canUnloadNow(), com::S_FALSE);
    std::vector<std::string> events;
    lobby.OnStartGame([&](short game) { events.push_back("StartGame(" + std::to_string(game) + ")"); });
    lobby.OnBeginIndication([&](std::string_view text, bool waiting) {
      events.push_back("BeginIndication(" + std::string(text) + "," + (waiting ? "1" : "0") + ")");
    });
    lobby.OnEndIndication([&] { events.push_back("EndIndication"); });

    // The texts come from the message library the module loaded.
    ASSERT_FALSE(text::MessageText(604).empty());
    // Built from the same message number that the control uses, so the test does not depend on the
    // wording. The final 1 is the waiting flag.
    const std::string switching = "BeginIndication(" + text::MessageText(604) + ",1)";
    EXPECT_EQ(lobby.InitGame(1, &host.ctx), 0);
    // Both events have arrived by the time InitGame returns; no message has to be pumped for them.
    EXPECT_EQ(events, (std::vector<std::string>{switching, "EndIndication"}));
    EXPECT_EQ(host.commState->CallsOf("NotifyLobbyState").size(), 1u);
    EXPECT_TRUE(host.services.TimerRunning(*lobby.Window(), 3));

    // A click on the machine starts its game.
    events.clear();
    ASSERT_NE(lobby.Window(), nullptr);
    host.services.DeliverPointerMove(*lobby.Window(), 120, 120);
    host.services.DeliverPointerDown(*lobby.Window(), 120, 120);
    host.services.DeliverPointerUp(*lobby.Window(), 120, 120);
    EXPECT_EQ(events, std::vector<std::string>{"StartGame(22)"});
    // The control writes into the host's own context through the pointer given to InitGame, so the
    // context has to stay valid after that call.
    EXPECT_STREQ(host.ctx.commandText, "/SUBTYPE:101");
    // The handler is the same object the window delivers to.
    ASSERT_NE(lobby.Handler(), nullptr);
    events.clear();
    // A release alone is enough, with no new press: the game starts when the pointer goes up
    // inside the machine.
    lobby.Handler()->OnPointerUp(125, 140);
    EXPECT_EQ(events, std::vector<std::string>{"StartGame(22)"});
    // Runs due timers and posted messages now. Whatever events they raise are cleared below and do
    // not count for the next load.
    host.services.Advance(100);
    host.services.PumpPosted();

    events.clear();
    EXPECT_EQ(lobby.InitGame(0, &host.ctx), 0);
    EXPECT_EQ(events, (std::vector<std::string>{switching, "EndIndication"}));
    EXPECT_EQ(lobby.ExitGame(0), 0);
    // The count runs over the whole life of the Host and is not reset between calls.
    EXPECT_EQ(host.commState->CallsOf("NotifyRoomCleared").size(), 2u);  // before the load, and now
    EXPECT_EQ(lobby.Quit(), 0);
    EXPECT_EQ(lobby.LastResult(), com::S_OK);

    // Init builds a context of the control's own and rests on it.
    events.clear();
    lobby.Init();
    // Init returns nothing, so LastResult is the only way to learn whether the call itself went
    // through.
    EXPECT_EQ(lobby.LastResult(), com::S_OK);
    EXPECT_EQ(events, (std::vector<std::string>{switching, "EndIndication"}));
  }
  // Everything released: the library could go.
  EXPECT_EQ(lib.canUnloadNow(), com::S_OK);
  EXPECT_EQ(host.services.LastControlWindow(), nullptr);
}

// The host's own messages as calls of the wrapper: suspending keeps the popup
// away, resuming lets it come again, closing the dialog asks for a repaint
// only while a dialog is open.
TEST_F(LibraryTest, HostMessagesThroughTheWrapper) {
  ASSERT_EQ(lib.registerServer(), com::S_OK);
  // Table T1 covers 300 to 350 across and 100 to 150 down, so the points near 320, 120 below lie
  // on it.
  ASSERT_TRUE(WriteFile("scripts/room.dsc",
                        "const Games : Cards;\n"
                        "const Cards : 2, \"Cards\", Multiplayer, 1;\n"
                        "const Tables : T1;\n"
                        "const T1 : 2001, T1Area, TableSize;\n"
                        "vect2 T1Area : at (300, 100);\n"
                        "vect2 TableSize : at (50, 50);\n"
                        "const DialogTable : CardsLayout;\n"
                        "const CardsLayout : 2001, 2999;\n"));
  Host host;
  // Declared after host and so destroyed before it, while the window system and the context are
  // still there.
  LobbyClient lobby = LobbyClient::Create("ZEL.ZELCtrl.1");
  ASSERT_TRUE(lobby) << lobby.Error();
  ASSERT_EQ(lobby.InitGame(1, &host.ctx), 0);
  win::Window* window = lobby.Window();
  ASSERT_NE(window, nullptr);
  // The popup exists as soon as InitGame has returned, before the pointer has been over a table.
  const win::HeadlessWindow* popup = host.services.LastPopup();
  ASSERT_NE(popup, nullptr);
  const int kPopupTimer = 10;

  lobby.Suspend(true);
  host.services.DeliverPointerMove(*window, 320, 120);
  // Its timer stands for the popup being on its way: it must not start while suspended, and starts
  // with the first move over the table after resuming.
  EXPECT_FALSE(host.services.TimerRunning(*popup, kPopupTimer));
  lobby.Suspend(false);
  host.services.DeliverPointerMove(*window, 321, 120);
  EXPECT_TRUE(host.services.TimerRunning(*popup, kPopupTimer));

  host.services.PumpPosted();
  // Only differences from this count are compared: one more for opening the dialog, one more for
  // closing it, and none for a close with nothing open.
  const std::uint64_t before = host.services.PostedCount();
  lobby.CloseTableDialog();  // nothing open: nothing to repaint
  EXPECT_EQ(host.services.PostedCount(), before);
  host.services.DeliverPointerUp(*window, 320, 120);  // opens the table's dialog
  EXPECT_EQ(host.services.PostedCount(), before + 1);
  lobby.CloseTableDialog();
  EXPECT_EQ(host.services.PostedCount(), before + 2);
  lobby.CloseTableDialog();
  EXPECT_EQ(host.services.PostedCount(), before + 2);
}

// A raw reference to the class factory and one control, for the tests that
// talk to the interfaces directly.
class ObjectTest : public LibraryTest {
 protected:
  // The fixture's members are built before SetUp runs, so the host's window system is in place
  // when the control is created. Without one, CreateInstance fails.
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_EQ(lib.getClassObject(&CLSID_ZEL, &com::IID_IClassFactory, factory.Out()), com::S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID__DZEL, control.Out()), com::S_OK);
  }
  // The control and the factory have to be released before the check, since each of them keeps the
  // library in use. The check thus runs after each test of this fixture and catches a reference or
  // a server lock that the test left behind.
  void TearDown() override {
    control.Reset();
    factory.Reset();
    EXPECT_EQ(lib.canUnloadNow(), com::S_OK);
    LibraryTest::TearDown();
  }

  Host host;
  com::Ref<com::IClassFactory> factory;
  com::Ref<com::IDispatch> control;
};

TEST_F(ObjectTest, TypeInformationEnumeratesTheInterfaceTables) {
  const com::TypeInfo* dispatch = nullptr;
  ASSERT_EQ(control->GetTypeInfo(&dispatch), com::S_OK);
  ASSERT_NE(dispatch, nullptr);
  EXPECT_EQ(dispatch->name, "_DZEL");
  EXPECT_EQ(dispatch->guid, IID__DZEL);
  EXPECT_EQ(dispatch->help, "Dispatch interface for ZEL Control");
  EXPECT_TRUE(dispatch->flags & com::kTypeHidden);
  // Turns each function into one line, so a difference shows up as readable text. A pointee type
  // other than Empty marks a pointer, as in "pPars: pointer to short".
  auto describe = [](const com::TypeInfo& t) {
    std::vector<std::string> lines;
    for (const com::FuncDesc& f : t.funcs) {
      std::string line = std::to_string(f.id) + " " + f.name + "(";
      for (std::size_t i = 0; i < f.params.size(); ++i) {
        line += (i ? ", " : "") + f.params[i].name + ": " + com::VarTypeName(f.params[i].type);
        if (f.params[i].pointee != com::VarType::Empty)
          line += std::string(" to ") + com::VarTypeName(f.params[i].pointee);
      }
      lines.push_back(line + ") -> " + com::VarTypeName(f.result));
    }
    return lines;
  };
  EXPECT_EQ(describe(*dispatch), (std::vector<std::string>{
                                     "1 InitGame(game: short, pPars: pointer to short) -> short",
                                     "2 ExitGame(game: short) -> short",
                                     "3 Quit() -> short",
                                     "4 Init() -> void",
                                 }));

  auto info = com::Query<com::IControlInfo>(control.Get(), com::IID_IControlInfo);
  ASSERT_TRUE(info);
  com::CLSID clsid;
  std::uint32_t status = 0;
  const com::TypeInfo* coclass = nullptr;
  EXPECT_EQ(info->GetClassID(&clsid), com::S_OK);
  EXPECT_EQ(clsid, CLSID_ZEL);
  EXPECT_EQ(info->GetMiscStatus(&status), com::S_OK);
  EXPECT_EQ(status, 0x20191u);
  ASSERT_EQ(info->GetClassInfo(&coclass), com::S_OK);
  EXPECT_EQ(coclass->name, "ZEL");
  EXPECT_EQ(coclass->help, "ZEL Control");
  // The class names its two interfaces only by identifier. The event interface is then looked up
  // in the type library by that identifier.
  EXPECT_EQ(coclass->defaultInterface, IID__DZEL);
  EXPECT_EQ(coclass->eventInterface, IID__DZELEvents);

  const auto* library = static_cast<const com::TypeLibrary*>(lib.Resource(kZelResTypeLib, 1)->data);
  EXPECT_EQ(library->help, "ZEL ActiveX Control module");
  EXPECT_EQ(library->locale, 0x409u);
  EXPECT_TRUE(library->flags & com::kLibControl);
  const com::TypeInfo* events = library->Find(coclass->eventInterface);
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->name, "_DZELEvents");
  EXPECT_EQ(events->help, "Event interface for ZEL Control");
  // Event numbers start again at 1 and overlap those of the dispatch interface, so a DISPID means
  // something only together with its interface.
  EXPECT_EQ(describe(*events), (std::vector<std::string>{
                                   "1 StartGame(GameNo: short) -> void",
                                   "2 B() -> void",
                                   "3 C() -> void",
                                   "4 D() -> void",
                                   "5 BeginIndication(a: text, B: boolean) -> void",
                                   "6 EndIndication() -> void",
                                   "7 FocusChanged(name: text, description: text, x: long, y: long, w: long, h: long) "
                                   "-> void",
                               }));
}

TEST_F(ObjectTest, BadCallsGiveErrorCodes) {
  struct Case {
    const char* what;
    com::DispId id;
    std::vector<Variant> args;
    HRESULT expected;
  };
  // Numbers are accepted by value and not by declared width: a 32-bit 5 passes as a short, but
  // 70000 is refused, where cutting it to 16 bits would give 4464. Text is not converted, even
  // "0", and a number 0 does not pass for a null context pointer.
  const Case cases[] = {
      {"unknown DISPID", 99, {}, com::DISP_E_MEMBERNOTFOUND},
      {"DISPID 0", 0, {}, com::DISP_E_MEMBERNOTFOUND},
      {"InitGame without its context argument", DISPID_InitGame, {Variant::I2(1)}, com::DISP_E_BADPARAMCOUNT},
      {"Quit with an argument", DISPID_Quit, {Variant::I2(1)}, com::DISP_E_BADPARAMCOUNT},
      {"ExitGame with text", DISPID_ExitGame, {Variant::Text("0")}, com::DISP_E_TYPEMISMATCH},
      {"ExitGame beyond 16 bits", DISPID_ExitGame, {Variant::I4(70000)}, com::DISP_E_TYPEMISMATCH},
      {"InitGame with a number for the context",
       DISPID_InitGame,
       {Variant::I2(1), Variant::I4(0)},
       com::DISP_E_TYPEMISMATCH},
      {"ExitGame with a 32-bit number that fits", DISPID_ExitGame, {Variant::I4(5)}, com::S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled beforehand to show that a failed call empties the result and does not leave the old
    // value standing.
    Variant result = Variant::Text("stale");
    EXPECT_EQ(control->Invoke(c.id, c.args, &result), c.expected);
    EXPECT_EQ(result, c.expected == com::S_OK ? Variant::I2(0) : Variant());
  }

  // Apartment threading: another thread is turned away before anything runs.
  HRESULT fromOtherThread = com::S_OK;
  // The join comes before the result is read, so the two threads do not touch the variable at the
  // same time.
  std::thread([&] { fromOtherThread = control->Invoke(DISPID_Quit, {}, nullptr); }).join();
  EXPECT_EQ(fromOtherThread, com::RPC_E_WRONG_THREAD);

  com::DispId id = 0;
  // Names are matched without regard to case. StartGame is unknown here because it belongs to the
  // event interface.
  EXPECT_EQ(control->GetIDOfName("initgame", &id), com::S_OK);
  EXPECT_EQ(id, DISPID_InitGame);
  EXPECT_EQ(control->GetIDOfName("StartGame", &id), com::DISP_E_UNKNOWNNAME);
  // A value that is not null, so the check below proves that the failed query wrote null itself.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(control->QueryInterface(com::IID_IClassFactory, &p), com::E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(control->QueryInterface(com::IID_IUnknown, nullptr), com::E_POINTER);

  auto container = com::Query<com::IConnectionPointContainer>(control.Get(), com::IID_IConnectionPointContainer);
  ASSERT_TRUE(container);
  com::IConnectionPoint* point = nullptr;
  // Only the event interface has a connection point; the control's own dispatch interface has
  // none.
  EXPECT_EQ(container->FindConnectionPoint(IID__DZEL, &point), com::CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(IID__DZELEvents, &point), com::S_OK);
  EXPECT_EQ(point->Unadvise(77), com::CONNECT_E_NOCONNECTION);
  // FindConnectionPoint hands over a reference, which a raw pointer has to give back by hand.
  point->Release();

  // The factory and the entry points.
  void* out = reinterpret_cast<void*>(1);
  const com::CLSID other = {1, 2, 3, {4}};
  // An unknown class and an unknown interface give different errors. In the next line the class is
  // right but the factory is not a _DZEL: a control comes only from CreateInstance.
  EXPECT_EQ(lib.getClassObject(&other, &com::IID_IClassFactory, &out), com::CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(lib.getClassObject(&CLSID_ZEL, &IID__DZEL, &out), com::E_NOINTERFACE);
  EXPECT_EQ(lib.getClassObject(nullptr, &com::IID_IClassFactory, &out), com::E_POINTER);
  EXPECT_EQ(factory->CreateInstance(control.Get(), IID__DZEL, &out), com::CLASS_E_NOAGGREGATION);
  // A control does not offer the factory interface, so the call fails. A control built along the
  // way has to be gone again, or the unload check in TearDown would fail.
  EXPECT_EQ(factory->CreateInstance(nullptr, com::IID_IClassFactory, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // No window system: no control.
  win::SetServices(nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID__DZEL, &out), com::E_FAIL);
  EXPECT_EQ(out, nullptr);
  // Put back before TearDown, because the fixture's control is still alive and was created with
  // these services.
  win::SetServices(&host.services);
}

// A sink of our own on the raw connection point: events arrive by DISPID with
// typed arguments; after Unadvise nothing more arrives.
class Sink final : public com::IDispatch {
 public:
  // The control may ask for these two interfaces only. A successful query counts as a reference
  // that the asker has to release.
  HRESULT QueryInterface(const com::IID& iid, void** out) override {
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != com::IID_IDispatch) return com::E_NOINTERFACE;
    *out = static_cast<com::IDispatch*>(this);
    AddRef();
    return com::S_OK;
  }
  std::uint32_t AddRef() override { return ++refs; }
  // Counts but does not delete: the sinks live on the test's stack, and the count is there to be
  // inspected.
  std::uint32_t Release() override { return --refs; }
  HRESULT GetTypeInfo(const com::TypeInfo**) override { return com::E_NOTIMPL; }
  HRESULT GetIDOfName(std::string_view, com::DispId*) override { return com::E_NOTIMPL; }
  HRESULT Invoke(com::DispId id, std::span<const Variant> args, Variant*) override {
    // The arguments are copied, because the span is only a view and the caller's storage may be
    // gone when the test looks.
    heard.push_back({id, std::vector<Variant>(args.begin(), args.end())});
    return com::S_OK;
  }
  // Starts at 1 for the test itself, so a connected sink stands at 2.
  std::uint32_t refs = 1;
  std::vector<std::pair<com::DispId, std::vector<Variant>>> heard;
};

TEST_F(ObjectTest, EventsReachEveryAttachedSinkAndServerLocksCount) {
  auto container = com::Query<com::IConnectionPointContainer>(control.Get(), com::IID_IConnectionPointContainer);
  com::IConnectionPoint* raw = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(IID__DZELEvents, &raw), com::S_OK);
  // Adopt takes over the reference that FindConnectionPoint handed out, without adding another.
  auto point = com::Ref<com::IConnectionPoint>::Adopt(raw);
  Sink first, second;
  std::uint32_t c1 = 0, c2 = 0;
  ASSERT_EQ(point->Advise(&first, &c1), com::S_OK);
  ASSERT_EQ(point->Advise(&second, &c2), com::S_OK);

  WriteFile("scripts/room.dsc", "const Alpha : 128;\n");
  // Arguments stand in the order of the declaration, game first and context second. Classic COM
  // passes them the other way round.
  const Variant args[] = {Variant::I2(1), Variant::Pointer(&host.ctx)};
  Variant result;
  ASSERT_EQ(control->Invoke(DISPID_InitGame, args, &result), com::S_OK);
  EXPECT_EQ(result, Variant::I2(0));
  // Both sinks hear the same two events in the same order: the begin with its text and waiting
  // flag, then the end without arguments.
  for (Sink* s : {&first, &second}) {
    ASSERT_EQ(s->heard.size(), 2u);
    EXPECT_EQ(s->heard[0].first, DISPID_BeginIndication);
    EXPECT_EQ(s->heard[0].second, (std::vector<Variant>{Variant::Text(text::MessageText(604)), Variant::Bool(true)}));
    EXPECT_EQ(s->heard[1].first, DISPID_EndIndication);
    EXPECT_TRUE(s->heard[1].second.empty());
  }
  EXPECT_EQ(first.refs, 2u);
  ASSERT_EQ(point->Unadvise(c1), com::S_OK);
  // Unadvise gives the sink's reference back at once, so the sink may be destroyed as soon as it
  // returns.
  EXPECT_EQ(first.refs, 1u);
  ASSERT_EQ(control->Invoke(DISPID_InitGame, args, nullptr), com::S_OK);
  // The second InitGame sends two more events, only to the sink still attached: the first stays at
  // 2, the second goes from 2 to 4. It also shows that a caller may pass null for the result.
  EXPECT_EQ(first.heard.size(), 2u);
  EXPECT_EQ(second.heard.size(), 4u);

  // A server lock keeps the library; so does a factory reference.
  point.Reset();
  container.Reset();
  control.Reset();
  EXPECT_EQ(second.refs, 1u);                   // released with the control
  EXPECT_EQ(lib.canUnloadNow(), com::S_FALSE);  // the factory is still held
  EXPECT_EQ(factory->LockServer(true), com::S_OK);
  com::IClassFactory* f = factory.Get();
  // The extra reference is taken before the smart one is dropped. In the other order the count
  // could reach zero and leave f pointing at a dead factory.
  f->AddRef();
  factory.Reset();
  EXPECT_EQ(lib.canUnloadNow(), com::S_FALSE);
  f->Release();
  EXPECT_EQ(lib.canUnloadNow(), com::S_FALSE);  // locked
  // Unlocking needs a factory, and the old one is released. The lock counts for the library and
  // not for the factory that set it, so a newly fetched one can undo it.
  ASSERT_EQ(lib.getClassObject(&CLSID_ZEL, &com::IID_IClassFactory, factory.Out()), com::S_OK);
  EXPECT_EQ(factory->LockServer(false), com::S_OK);
  // The factory reference has to go as well as the lock before the library reports that it can be
  // unloaded.
  factory.Reset();
  EXPECT_EQ(lib.canUnloadNow(), com::S_OK);
}

}  // namespace
}  // namespace zel
