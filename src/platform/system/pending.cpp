// Neutral bodies of the system layer's functions that are not written yet.
#include <cstdio>

#include "platform/system/clock.h"
#include "platform/system/crash_handler.h"
#include "platform/system/dialogs.h"
#include "platform/system/events.h"
#include "platform/system/glyph_rasterizer.h"
#include "platform/system/guid.h"
#include "platform/system/http_post.h"
#include "platform/system/input_state.h"
#include "platform/system/input_translation.h"
#include "platform/system/process.h"
#include "platform/system/service.h"
#include "platform/system/shared_library.h"
#include "platform/system/text_1251.h"
#include "platform/system/user_values.h"
#include "platform/system/window.h"

namespace w9 {

namespace {
class NoClock : public Clock {
public:
    std::int64_t Nanoseconds() override { return 0; }
    LocalTime Local() override { return {}; }
};
class NoEvents : public EventSource {
public:
    std::optional<Event> Next(EventWait) override { return std::nullopt; }
};
class NoDialogs : public Dialogs {
public:
    int Ask(const DialogRequest& request) override { return request.SafeId; }
};
}  // namespace

Clock& CurrentClock() {
    static NoClock clock;
    if (Clock* replacement = FindReplacement<Clock>()) return *replacement;
    return clock;
}

EventSource& CurrentEventSource() {
    static NoEvents events;
    if (EventSource* replacement = FindReplacement<EventSource>()) return *replacement;
    return events;
}

Dialogs& CurrentDialogs() {
    static NoDialogs dialogs;
    if (Dialogs* replacement = FindReplacement<Dialogs>()) return *replacement;
    return dialogs;
}

void ShowMessage(const std::string&, const std::string&, DialogIcon) {}
bool AskYesNo(const std::string&, const std::string&, DialogIcon) { return false; }

bool KeyState::TakePressed(int) { return false; }
void KeyState::Press(int) {}
void KeyState::Release(int) {}
void KeyState::ReleaseAll() {}
std::array<double, 2> CursorMapping::ToGame(double x, double y) const { return {x, y}; }
std::array<double, 2> CursorMapping::ToWindow(double x, double y) const { return {x, y}; }
double CursorMapping::GamePerWindow() const { return 1.0; }
void VirtualCursor::Set(int x, int y) {
    m_X = x;
    m_Y = y;
}
void VirtualCursor::SetMapping(const CursorMapping& mapping) { m_Mapping = mapping; }
std::array<int, 2> VirtualCursor::Follow(double, double, double, double) { return {0, 0}; }
void VirtualCursor::Confine() {}
void InputState::Apply(Event&) {}
std::optional<Event> NextEvent(InputState&, EventWait) { return std::nullopt; }

int VirtualKeyOf(int, char32_t) { return 0; }
int GenericKeyOf(int key) { return key; }
bool DoubleClickDetector::Press(std::int64_t, int, int) { return false; }
int WheelSteps::Add(float) { return 0; }

char32_t UnicodeOf1251(std::uint8_t code) { return code; }
std::optional<std::uint8_t> To1251(char32_t) { return std::nullopt; }
std::string Utf8To1251(std::string_view utf8) { return std::string(utf8); }
std::string Utf8From1251(std::string_view text) { return std::string(text); }

std::unique_ptr<Window> Window::Open(const WindowOptions&, std::string& error) {
    error = "The game window cannot be opened yet.";
    return nullptr;
}
Window::~Window() {}
void Window::SetTitle(const std::string&) {}
void Window::SetMode(WindowMode mode) { m_Mode = mode; }
void Window::SetSize(int, int) {}
std::array<int, 2> Window::Size() const { return {0, 0}; }
std::array<int, 2> Window::DrawableSize() const { return {0, 0}; }
bool Window::IsActive() const { return false; }
void Window::WarpPointer(int, int) {}
void Window::SetPointerCaptured(bool) {}
void Window::ShowPointer(bool) {}

bool InstallCrashHandler(CrashHandling) { return false; }
void RemoveCrashHandler() {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    m_Pid = std::exchange(other.m_Pid, 0);
    return *this;
}
ChildProcess::~ChildProcess() {}
int ChildProcess::Wait() { return -1; }
std::optional<ChildProcess> StartProgram(std::span<const std::string>, std::string*) {
    return std::nullopt;
}
int RunProgram(std::span<const std::string>) { return -1; }
bool OpenUrl(std::string_view) { return false; }

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path&,
                                                   std::string& error) {
    error = "Libraries cannot be loaded yet.";
    return nullptr;
}
SharedLibrary::~SharedLibrary() {}
SharedLibrary::AnyFunction SharedLibrary::FindSymbol(const std::string&) const { return nullptr; }

std::filesystem::path UserValues::DefaultFile() { return "values.txt"; }
bool UserValues::Load() { return true; }
bool UserValues::Save() const { return false; }
bool UserValues::FileExists() const { return false; }
std::optional<std::string> UserValues::Get(std::string_view) const { return std::nullopt; }
void UserValues::Set(std::string_view, std::string_view) {}
void UserValues::Erase(std::string_view) {}

std::optional<Guid> Guid::Create() { return std::nullopt; }
std::string Guid::ToString() const { return {}; }
std::optional<Guid> Guid::Parse(std::string_view) { return std::nullopt; }

struct HttpPost::Shared {};
HttpPost::HttpPost(HttpRequest) {}
HttpPost::~HttpPost() {}
std::optional<HttpReply> HttpPost::Wait(std::chrono::milliseconds) { return std::nullopt; }
std::string HttpPost::Error() const { return "not sent"; }
std::string FormEscape(std::string_view text) { return std::string(text); }

struct FontFace::Impl {
    std::string FileName;
};
FontFace::FontFace(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
std::unique_ptr<FontFace> FontFace::Open(const FontRequest&, std::string& error) {
    error = "Fonts cannot be rendered yet.";
    return nullptr;
}
FontFace::~FontFace() {}
GlyphBitmap FontFace::Render(std::uint8_t) const { return {}; }
TextExtent FontFace::Measure(std::string_view) const { return {}; }
int FontFace::Ascent() const { return 0; }
int FontFace::Descent() const { return 0; }
const std::string& FontFace::FileName() const { return m_Impl->FileName; }
std::string InstalledFamilyFor(std::string_view family) { return std::string(family); }

}  // namespace w9
