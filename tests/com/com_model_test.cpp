// The component model on its own: identifiers, variants and argument checks,
// connection points, and the registry file (reading, rejecting, atomic saving).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/com/com_object.h"
#include "platform/com/registry.h"
#include "tests/common/files_fixture.h"

namespace zel::com {
namespace {

using zel::test::ReadFile;
using zel::test::TempDir;
using zel::test::WriteFile;

// Checks the parts a component is built on: identifier text, argument conversion, event
// connections and the registry file. RecordingSink and Owner count references but never free
// themselves, so tests can keep them on the stack and read the counts directly. The registry tests
// follow one path: load, put sections, save, then read the file back. Those that touch files use
// relative paths and create a TempDir first. Updates by several writers go through LoadForUpdate,
// whose lock lasts as long as the loaded object.
TEST(Guid, TextFormRoundTripsAndBadTextIsRejected) {
  // The first two bytes of the array, A8 and D5, print as the fourth group A8D5; the other six
  // form the last group.
  const GUID g = {0x0E48A0EE, 0x673A, 0x4C3E, {0xA8, 0xD5, 0x9F, 0x5B, 0xE7, 0x65, 0x70, 0x61}};
  EXPECT_EQ(g.ToString(), "{0E48A0EE-673A-4C3E-A8D5-9F5BE7657061}");
  EXPECT_EQ(GUID::Parse(g.ToString()), g);
  // Braces are optional and lower case is accepted on reading, although ToString writes braces and
  // upper case.
  EXPECT_EQ(GUID::Parse("0e48a0ee-673a-4c3e-a8d5-9f5be7657061"), g);
  // Besides the empty forms, these are one digit short, one digit long, a plus sign for a hyphen,
  // the non-hex digit G, a closing brace without its opening one, and a hyphen moved one place to
  // the right.
  for (const char* bad : {"", "{}", "{0E48A0EE-673A-4C3E-A8D5-9F5BE765706}", "{0E48A0EE-673A-4C3E-A8D5-9F5BE76570611}",
                          "{0E48A0EE+673A-4C3E-A8D5-9F5BE7657061}", "{0E48A0EG-673A-4C3E-A8D5-9F5BE7657061}",
                          "0E48A0EE-673A-4C3E-A8D5-9F5BE7657061}", "{0E48A0EE-673A-4C3E-A8D59-F5BE7657061}"}) {
    EXPECT_FALSE(GUID::Parse(bad).has_value()) << bad;
  }
}

TEST(Dispatch, ArgumentsAreCountedAndConvertedOnlyWithoutLoss) {
  const FuncDesc f{1, "F", {{"a", VarType::I2}, {"b", VarType::I4}, {"c", VarType::Text}}, VarType::I2, ""};
  struct Case {
    const char* what;
    std::vector<Variant> args;
    HRESULT expected;
  };
  // The limits sit at the edge of 16 bits: -32768 given as I4 still fits the I2 parameter, while
  // 32768 is one past the largest value, 32767. Text is not parsed into a number, a bool does not
  // count as one, and an empty variant does not pass as empty text.
  const Case cases[] = {
      {"exact", {Variant::I2(1), Variant::I4(2), Variant::Text("x")}, S_OK},
      {"widened and narrowed in range", {Variant::I4(-32768), Variant::I2(7), Variant::Text("")}, S_OK},
      {"too few", {Variant::I2(1), Variant::I4(2)}, DISP_E_BADPARAMCOUNT},
      {"too many", {Variant::I2(1), Variant::I4(2), Variant::Text("x"), Variant()}, DISP_E_BADPARAMCOUNT},
      {"out of 16-bit range", {Variant::I4(32768), Variant::I4(2), Variant::Text("x")}, DISP_E_TYPEMISMATCH},
      {"text for a number", {Variant::Text("1"), Variant::I4(2), Variant::Text("x")}, DISP_E_TYPEMISMATCH},
      {"empty for text", {Variant::I2(1), Variant::I4(2), Variant()}, DISP_E_TYPEMISMATCH},
      {"bool for a number", {Variant::I2(1), Variant::Bool(true), Variant::Text("x")}, DISP_E_TYPEMISMATCH},
      {"pointer for text", {Variant::I2(1), Variant::I4(2), Variant::Pointer(nullptr)}, DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Variant> converted;
    EXPECT_EQ(CheckArguments(f, c.args, converted), c.expected);
    if (c.expected == S_OK) {
      ASSERT_EQ(converted.size(), 3u);
      EXPECT_EQ(converted[0].Type(), VarType::I2);
      EXPECT_EQ(converted[1].Type(), VarType::I4);
      // Converts the original argument separately for comparison, so the I4 value -32768 must
      // arrive as the I2 value -32768.
      EXPECT_EQ(converted[0].AsI2(), c.args[0].ConvertTo(VarType::I2)->AsI2());
    } else {
      // Conversion is all or nothing: in the "empty for text" case the first two arguments are
      // good, yet neither may be left in the output.
      EXPECT_TRUE(converted.empty());
    }
  }
}

// A sink that records the events it hears and counts its references.
class RecordingSink final : public IDispatch {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override {
    *out = nullptr;
    // The output is already null at this point, so a refused caller never sees a stale pointer.
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    // The returned pointer carries a reference of its own, which the caller gives back with
    // Release.
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++refs; }
  // Only counts. The sink lives on a test's stack, so reaching zero must not delete it.
  std::uint32_t Release() override { return --refs; }
  HRESULT GetTypeInfo(const TypeInfo** out) override { return E_NOTIMPL; }
  HRESULT GetIDOfName(std::string_view, DispId*) override { return E_NOTIMPL; }
  HRESULT Invoke(DispId id, std::span<const Variant> args, Variant*) override {
    // Recorded before the callback runs, so an event whose handler changes the connections is
    // still in the list.
    heard.push_back(id);
    if (onInvoke) onInvoke();
    return S_OK;
  }
  // Starts at 1 for the test's own hold; a connection point that keeps the sink brings it to 2.
  std::uint32_t refs = 1;
  std::vector<DispId> heard;
  std::function<void()> onInvoke;
};

// Lends a ConnectionPoint a reference count to work on. It hands out no interface and adds no
// reference by itself, so a change in refs during the test comes from the point passing on AddRef
// and Release.
class Owner final : public IUnknown {
 public:
  HRESULT QueryInterface(const IID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }
  std::uint32_t refs = 1;
};

TEST(ConnectionPoint, AdviseFiresUnadviseAndReleasesSinks) {
  // The owner and sinks are declared outside the block because they must outlive the point, whose
  // destructor still has a sink to release.
  Owner owner;
  RecordingSink a, b;
  {
    ConnectionPoint point(owner, IID_IDispatch);
    std::uint32_t ca = 0, cb = 0;
    ASSERT_EQ(point.Advise(&a, &ca), S_OK);
    ASSERT_EQ(point.Advise(&b, &cb), S_OK);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(a.refs, 2u);
    // A refused Advise also clears the cookie. Reusing ca overwrites the cookie of sink a, which
    // therefore stays attached until the point is destroyed; the last check relies on that.
    EXPECT_EQ(point.Advise(nullptr, &ca), E_POINTER);
    EXPECT_EQ(ca, 0u);
    ca = 1;

    // A handler that detaches the other sink: that one hears nothing more.
    a.onInvoke = [&] { EXPECT_EQ(point.Unadvise(cb), S_OK); };
    // Sink a was attached first and hears event 5 first; its handler removes b while the event is
    // still being delivered. The point has to notice this before it reaches b, and has to drop its
    // reference to b as well.
    point.Fire(5, {});
    EXPECT_EQ(a.heard, std::vector<DispId>{5});
    EXPECT_TRUE(b.heard.empty());
    EXPECT_EQ(b.refs, 1u);
    // The handler refers to point and cb, which end with this block, while a lives on.
    a.onInvoke = nullptr;

    // The handler already used this cookie up, and a second Unadvise with it is an error, just as
    // with a number that was never handed out.
    EXPECT_EQ(point.Unadvise(cb), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point.Unadvise(12345), CONNECT_E_NOCONNECTION);
    IID iid;
    EXPECT_EQ(point.GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_IDispatch);
    // The point's references are its owner's.
    void* p = nullptr;
    // Asking the point for an interface raises the owner's count from 1 to 2, so whoever holds the
    // point keeps the owner alive too.
    EXPECT_EQ(point.QueryInterface(IID_IConnectionPoint, &p), S_OK);
    EXPECT_EQ(owner.refs, 2u);
    static_cast<IConnectionPoint*>(p)->Release();
    EXPECT_EQ(owner.refs, 1u);
  }
  // Destroyed with a sink attached: its reference was given back.
  EXPECT_EQ(a.refs, 1u);
}

// --- the registry ----------------------------------------------------------------------

constexpr const char* kClassText =
    "# hand-written\n"
    "[typelib {BFDCE914-3F17-46F0-9B5E-B4FBB9E05232}]\n"
    "version = 1.0\n"
    "path = /x/libzel.so\n"
    "\n"
    "; another comment\n"
    "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\n"
    "  progid =  ZEL.ZELCtrl.1  \n"
    "path=/x/libzel.so\n";

TEST(Registry, ReadsAHandWrittenFile) {
  TempDir dir;
  ASSERT_TRUE(WriteFile("registry", kClassText));
  const Registry reg = Registry::Load("registry");
  ASSERT_TRUE(reg.Ok()) << reg.Error();
  ASSERT_EQ(reg.Sections().size(), 2u);
  EXPECT_EQ(reg.Sections()[1].line, 7);
  // The file has extra spaces around this value, so the lookup succeeds only if they are trimmed.
  const auto entry = reg.FindProgId("ZEL.ZELCtrl.1");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->path, "/x/libzel.so");
  EXPECT_EQ(entry->clsid.ToString(), "{DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}");
  EXPECT_TRUE(reg.FindClass(entry->clsid).has_value());
}

TEST(Registry, BrokenFilesAreNotRegisteredWithFileAndLine) {
  TempDir dir;
  struct Case {
    const char* what;
    const char* text;  // null: no file at all
    const char* error;
  };
  const Case cases[] = {
      {"missing", nullptr, "registry: program identifier ZEL.ZELCtrl.1 is not registered"},
      {"empty", "", "registry: program identifier ZEL.ZELCtrl.1 is not registered"},
      {"truncated header", "[class {DD71BAA9-D1B5-48E6", "registry:1: section header without ']'"},
      {"truncated after the header", "# c\n[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nprogid = ZEL.ZELCtrl.1\n",
       "registry:2: class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2} is not registered: it has no path"},
      {"cut in a key", "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nprogid = ZEL.ZELCtrl.1\npa",
       "registry:3: expected key = value"},
      {"nonsense", "hello world\n", "registry:1: expected key = value"},
      {"binary",
       "\x7f"
       "ELF\x02\x01\x01\xff\xfe",
       "registry:1: expected key = value"},
      {"key outside a section", "progid = ZEL.ZELCtrl.1\n", "registry:1: key outside a section"},
      {"unknown kind", "[widget {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\n", "registry:1: expected [typelib"},
      {"bad identifier", "\n\n[class {not-a-guid}]\n", "registry:3: bad identifier"},
      {"bad key", "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\nprog id = x\n", "registry:2: bad key"},
      {"section twice",
       "[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\n[class {DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}]\n",
       "registry:2: section listed twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's file, so a null text means that no file exists, wherever the case
    // stands in the list.
    std::filesystem::remove("registry");
    if (c.text != nullptr) {
      ASSERT_TRUE(WriteFile("registry", c.text));
    }
    const Registry reg = Registry::Load("registry");
    std::string error;
    EXPECT_FALSE(reg.FindProgId("ZEL.ZELCtrl.1", &error).has_value());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Even a syntax error has to say that the class is not registered, because that is what the
    // caller asked about.
    EXPECT_NE(error.find("not registered"), std::string::npos) << error;
  }
}

TEST(Registry, SavesAtomicallyAndRefusesToOverwriteWhatItCannotRead) {
  TempDir dir;
  // Neither the file nor its directories exist yet. Loading still gives a usable, empty registry
  // that can be filled and saved.
  Registry reg = Registry::Load("conf/zel/registry");
  EXPECT_FALSE(reg.Exists());
  RegistrySection s;
  s.kind = "class";
  s.id = *GUID::Parse("{DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}");
  s.Set("progid", "A.B.1");
  s.Set("path", "/lib/a.so");
  reg.Put(s);
  std::string error;
  ASSERT_TRUE(reg.Save(&error)) << error;  // creates the directories
  const std::string first = ReadFile("conf/zel/registry");
  EXPECT_EQ(first, reg.Text());
  // Saving the same again gives the same file; no temporary file stays behind.
  Registry again = Registry::Load("conf/zel/registry");
  ASSERT_TRUE(again.Ok()) << again.Error();
  // Putting a section with the same kind and identifier replaces the old one; if it were added,
  // the file would differ from the first save.
  again.Put(s);
  ASSERT_TRUE(again.Save(&error)) << error;
  EXPECT_EQ(ReadFile("conf/zel/registry"), first);
  // One entry means the registry file alone: neither a temporary file nor a lock file, since these
  // objects came from Load and not LoadForUpdate.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("conf/zel"), {}), 1);

  // A value that would break the line format is not written.
  s.Set("path", "/lib/a.so\n[class {x}]");
  again.Put(s);
  // Written as it is, the text after the line break would be read back as a section header of its
  // own. The save is refused and the file on disk stays as it was.
  EXPECT_FALSE(again.Save(&error));
  EXPECT_EQ(ReadFile("conf/zel/registry"), first);

  // A file that cannot be read is left as the person wrote it.
  ASSERT_TRUE(WriteFile("conf/zel/registry", "my notes\n"));
  Registry broken = Registry::Load("conf/zel/registry");
  broken.Put(s);
  EXPECT_FALSE(broken.Save(&error));
  EXPECT_NE(error.find("registry:1:"), std::string::npos) << error;
  EXPECT_EQ(ReadFile("conf/zel/registry"), "my notes\n");

  // A directory that cannot exist (under a regular file).
  ASSERT_TRUE(WriteFile("plain", "x"));
  Registry nowhere = Registry::Load("plain/zel/registry");
  nowhere.Put(s);
  EXPECT_FALSE(nowhere.Save(&error));
  EXPECT_FALSE(error.empty());
}

TEST(Registry, WritersInSeveralProcessesLoseNoRegistration) {
  TempDir dir;
  constexpr int kWriters = 4;
  constexpr int kClassesEach = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child does its updates and leaves through _exit, so it never returns into the test
    // framework or runs the destructors of the parent's objects.
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kClassesEach; ++i) {
        // The lock is taken before the file is read and held until reg goes out of scope at the
        // end of the turn. If only the save were locked, two writers could start from the same
        // sections and the later save would drop the other's class.
        Registry reg = Registry::LoadForUpdate("reg/registry");
        RegistrySection s;
        s.kind = "class";
        char id[64];
        // The writer goes into the first group and the class into the last, so no two identifiers
        // meet: w = 0 and i = 10 give {00000001-0000-0000-0000-00000000000A}.
        std::snprintf(id, sizeof id, "{%08X-0000-0000-0000-%012X}", static_cast<unsigned>(w + 1),
                      static_cast<unsigned>(i));
        s.id = *GUID::Parse(id);
        s.Set("path", "/lib/w" + std::to_string(w) + ".so");
        reg.Put(std::move(s));
        if (!reg.Save()) ++failures;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only if the child ended normally, so that is tested first; a
    // child killed by a signal fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Registry reg = Registry::Load("reg/registry");
  ASSERT_TRUE(reg.Ok()) << reg.Error();
  // 4 writers with 40 classes each must leave 160 sections; a lost update would show as a smaller
  // number.
  EXPECT_EQ(reg.Sections().size(), static_cast<std::size_t>(kWriters * kClassesEach));
}

TEST(Registry, ReadersDoNotWaitForAWriter) {
  TempDir dir;
  // The registry file does not exist yet, but the lock is taken all the same, on the separate file
  // registry.lock.
  Registry first = Registry::LoadForUpdate("registry");
  RegistrySection s;
  s.kind = "class";
  s.id = *GUID::Parse("{DD71BAA9-D1B5-48E6-A53C-BF3023B0DEC2}");
  s.Set("path", "/lib/a.so");
  first.Put(s);
  ASSERT_TRUE(first.Save());
  // The writer still holds the lock: a reader reads the saved file at once,
  // and another descriptor cannot take the lock until the writer is gone.
  const Registry reader = Registry::Load("registry");
  EXPECT_EQ(reader.Sections().size(), 1u);
  // A flock lock belongs to the open file description, so a second open conflicts with the writer
  // even inside the same process. O_CREAT is left out, so the open also proves that the lock file
  // is there.
  const int fd = ::open("registry.lock", O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  first = Registry::Load("registry");  // drops the writer's lock
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
}

TEST(Registry, DefaultPathFollowsTheEnvironment) {
  const char* saved[] = {std::getenv("ZEL_REGISTRY"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")};
  // Copies are needed because setenv may invalidate the pointers from getenv. From here on, saved
  // only tells which variables were set at all.
  const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  setenv("ZEL_REGISTRY", "/tmp/r", 1);
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  setenv("HOME", "/home/u", 1);
  // The variables are removed one at a time to show their order. ZEL_REGISTRY is the complete file
  // path, while the other two only give a directory to which the rest is added.
  EXPECT_EQ(DefaultRegistryPath(), "/tmp/r");
  unsetenv("ZEL_REGISTRY");
  EXPECT_EQ(DefaultRegistryPath(), "/xdg/zel/registry");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultRegistryPath(), "/home/u/.config/zel/registry");
  const char* names[] = {"ZEL_REGISTRY", "XDG_CONFIG_HOME", "HOME"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i] != nullptr) {
      setenv(names[i], keep[i].c_str(), 1);
    } else {
      // A variable that was not set before is removed again; setting it to an empty string would
      // leave later tests a different environment.
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace zel::com
