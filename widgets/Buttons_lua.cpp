// Exposes the button, tab and pointer components and the scrambling file stream to scripts.
#include "widgets/Buttons_lua.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "lua/Binding.h"
#include "widgets/BtnEvent.h"
#include "widgets/ButtonEventWithAudio.h"
#include "widgets/ImageAlphaClick.h"
#include "widgets/LookAtCameraYRotationOnly.h"
#include "widgets/MyButton.h"
#include "widgets/MyEvent.h"
#include "widgets/MyFitter.h"
#include "widgets/MyStream.h"
#include "widgets/MyTabPannel.h"
#include "widgets/MyTabPannelNew.h"

namespace {

// Scripts hold bytes as strings, so a read hands back the bytes it got instead of filling an array.
std::vector<uint8_t> ReadBytes(MyStream& stream, int count) {
  // A negative count gives an empty buffer, since casting it straight to size_t would ask for an
  // enormous one. Read still receives the count as the script gave it.
  std::vector<uint8_t> bytes(static_cast<size_t>(count < 0 ? 0 : count));
  int n = stream.Read(bytes, 0, count);
  // Cuts the buffer to what was really read: asking for 100 bytes with 30 left returns a string of
  // 30, so a script learns the number read from the string's length.
  bytes.resize(static_cast<size_t>(n));
  return bytes;
}

// Both numbers may be left out by the script: the offset then starts at the first byte, and the
// count reaches to the end of the data.
void WriteBytes(MyStream& stream, const std::vector<uint8_t>& bytes, std::optional<int> offset,
                std::optional<int> count) {
  int from = offset.value_or(0);
  // The default count is what remains after the offset: 10 bytes with offset 4 write 6. A count
  // given by the script is passed on as it is.
  stream.Write(bytes, from, count.value_or(static_cast<int>(bytes.size()) - from));
}

}  // namespace

// Every component is bound with Behaviour as its base, so scripts reach the inherited members
// through it and only the additions are listed. A member that is public in C++ but not named here
// stays out of reach of scripts.
void RegisterButtonsLua(lua_State* L) {
  lua::Class<MyTabPannel>(L, "MyTabPannel")
      .Base<engine::Behaviour>()
      .Field("Btns", &MyTabPannel::Btns)
      .Field("Tabs", &MyTabPannel::Tabs)
      .Method("ShowTab", &MyTabPannel::ShowTab);
  lua::Class<MyTabPannelNew>(L, "MyTabPannelNew")
      .Base<engine::Behaviour>()
      .Field("Btns", &MyTabPannelNew::Btns)
      .Method("ShowTab", &MyTabPannelNew::ShowTab);
  lua::Class<MyButton>(L, "MyButton")
      .Base<engine::Behaviour>()
      .Field("Content", &MyButton::Content)
      .Field("myData", &MyButton::myData)
      .Method("Down", &MyButton::Down)
      .Method("Up", &MyButton::Up)
      .Method("MoveOut", &MyButton::MoveOut);
  lua::Class<MyEvent>(L, "MyEvent")
      .Base<engine::Behaviour>()
      .Field("Ping", &MyEvent::Ping)
      .Method("LongPress", &MyEvent::LongPress);
  // No members of its own are bound: the button list and the audio source can be read from C++
  // only.
  lua::Class<BtnEvent>(L, "BtnEvent").Base<engine::Behaviour>();
  // The clip can be swapped at run time, because OnPointerClick reads the field anew on each
  // click.
  lua::Class<ButtonEventWithAudio>(L, "ButtonEventWithAudio")
      .Base<engine::Behaviour>()
      .Field("clickClip", &ButtonEventWithAudio::clickClip);
  lua::Class<ImageAlphaClick>(L, "ImageAlphaClick").Base<engine::Behaviour>();
  lua::Class<MyFitter>(L, "MyFitter").Base<engine::Behaviour>().Field("Child", &MyFitter::Child);
  lua::Class<LookAtCameraYRotationOnly>(L, "LookAtCameraYRotationOnly")
      .Base<engine::Behaviour>()
      .Field("cameraToLookAt", &LookAtCameraYRotationOnly::cameraToLookAt);

  // The three enums below supply the argument types of MyStream's New. The strings are the names
  // scripts use, so they have to stay the same even if an enumerator is renamed in C++.
  lua::Enum<FileMode>(L, "FileMode")
      .Value("CreateNew", FileMode::CreateNew)
      .Value("Create", FileMode::Create)
      .Value("Open", FileMode::Open)
      .Value("OpenOrCreate", FileMode::OpenOrCreate)
      .Value("Truncate", FileMode::Truncate)
      .Value("Append", FileMode::Append);
  lua::Enum<FileAccess>(L, "FileAccess")
      .Value("Read", FileAccess::Read)
      .Value("Write", FileAccess::Write)
      .Value("ReadWrite", FileAccess::ReadWrite);
  lua::Enum<FileShare>(L, "FileShare")
      .Value("None", FileShare::None)
      .Value("Read", FileShare::Read)
      .Value("Write", FileShare::Write)
      .Value("ReadWrite", FileShare::ReadWrite)
      .Value("Delete", FileShare::Delete)
      .Value("Inheritable", FileShare::Inheritable);
  // Scripts create streams through New, which returns a shared pointer, so script and C++ code can
  // hold the same stream. Read and Write go through the helpers above because scripts pass bytes
  // as strings.
  lua::Class<MyStream>(L, "MyStream")
      .Function(
          "New",
          [](const std::string& path, FileMode mode, std::optional<FileAccess> access,
             std::optional<FileShare> share, std::optional<int> bufferSize, std::optional<bool> useAsync) {
            // The access argument picks the constructor. Without it the two-argument form applies
            // its own defaults and the later arguments are not looked at; with it, a missing share
            // becomes Read, a missing buffer size 4096 and a missing async flag false.
            if (!access) return std::make_shared<MyStream>(path, mode);
            return std::make_shared<MyStream>(path, mode, *access, share.value_or(FileShare::Read),
                                              bufferSize.value_or(4096), useAsync.value_or(false));
          })
      .StaticProperty("KEY", [] { return static_cast<int>(MyStream::KEY()); })
      .Method("Read", &ReadBytes)
      .Method("Write", &WriteBytes)
      // The plain stream's members are bound through the derived type, the one scripts hold.
      .Property(
          "Position", [](const MyStream& s) { return s.Position(); },
          [](MyStream& s, int64_t position) { s.SetPosition(position); })
      .Property("Length", [](const MyStream& s) { return s.Length(); })
      .Property("CanRead", [](const MyStream& s) { return s.CanRead(); })
      .Property("CanWrite", [](const MyStream& s) { return s.CanWrite(); })
      .Property("Name", [](const MyStream& s) { return s.Name(); })
      .Method("Close", [](MyStream& s) { s.Close(); });
}
