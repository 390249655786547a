#include "platform/win32/console.h"

#include "platform/replay/windows_text.h"
#include "text/utf16.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <io.h>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// A standard handle that leads somewhere: a file, a pipe or a console. A GUI program
// started without redirection gets none (or one that leads nowhere).
bool leadsSomewhere(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

struct StandardStream {
    DWORD id;
    FILE* file;
    const char* device;
    const char* mode;
};

// The C stream on the console, and the Windows handle with it, for those who ask
// GetStdHandle.
void reopenOnConsole(const StandardStream& stream)
{
    if (!std::freopen(stream.device, stream.mode, stream.file))
        return;
    if (stream.file == stderr)
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    const intptr_t handle = _get_osfhandle(_fileno(stream.file));
    if (handle != -1)
        SetStdHandle(stream.id, reinterpret_cast<HANDLE>(handle));
}

// A C++ stream's bytes, UTF-8, written to a console as UTF-16. Written at each line's end
// and each flush; a character cut between two writes waits for its last bytes.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        pending_ += traits_type::to_char_type(c);
        if (pending_.back() == '\n' && !writeWhole())
            return traits_type::eof();
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize size) override
    {
        pending_.append(text, static_cast<std::size_t>(size));
        if (pending_.find('\n') != std::string::npos && !writeWhole())
            return 0;
        return size;
    }
    int sync() override { return writeWhole() ? 0 : -1; }

private:
    // The pending bytes up to the last whole character.
    bool writeWhole()
    {
        std::size_t whole = pending_.size();
        for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
            const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
            if ((byte & 0xC0) != 0x80) { // a character's first byte: is it whole?
                const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
                if (length > back)
                    whole = pending_.size() - back;
                break;
            }
        }
        const std::wstring wide = text::wideOf(std::string_view(pending_).substr(0, whole));
        pending_.erase(0, whole);
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            const auto piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            if (!WriteConsoleW(console_, wide.data() + at, piece, &written, nullptr) || written == 0)
                return false;
            at += written;
        }
        return true;
    }

    HANDLE console_;
    std::string pending_;
};

} // namespace

std::vector<std::string> utf8Arguments(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return {};
    std::vector<std::string> utf8;
    for (int i = 0; i < count; ++i)
        utf8.push_back(text::utf8Of(arguments[i]));
    LocalFree(arguments);
    return utf8;
}

std::vector<std::string> utf8Arguments() { return utf8Arguments(GetCommandLineW()); }

void useParentConsole()
{
    const std::array<StandardStream, 3> streams{{
        {STD_INPUT_HANDLE, stdin, "CONIN$", "r"},
        {STD_OUTPUT_HANDLE, stdout, "CONOUT$", "w"},
        {STD_ERROR_HANDLE, stderr, "CONOUT$", "w"},
    }};
    std::array<HANDLE, 3> before{};
    bool anyNowhere = false;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        before[i] = GetStdHandle(streams[i].id);
        anyNowhere = anyNowhere || !leadsSomewhere(before[i]);
    }
    if (!anyNowhere || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (leadsSomewhere(before[i]))
            SetStdHandle(streams[i].id, before[i]); // attaching may have taken it over
        else
            reopenOnConsole(streams[i]);
    }
    // The C++ streams write through C's; one used before it had a place may have failed.
    for (std::ios* stream :
         std::initializer_list<std::ios*>{&std::cin, &std::cout, &std::cerr, &std::clog})
        stream->clear();
}

void writeUnicodeToConsoles()
{
    // Made once, and kept as long as the streams that write through them.
    static std::vector<std::unique_ptr<ConsoleBuffer>> buffers;
    const auto consoleBuffer = [](DWORD id) -> std::streambuf* {
        const HANDLE handle = GetStdHandle(id);
        DWORD mode = 0;
        if (!leadsSomewhere(handle) || !GetConsoleMode(handle, &mode))
            return nullptr; // a file or a pipe: UTF-8, as it is
        return buffers.emplace_back(std::make_unique<ConsoleBuffer>(handle)).get();
    };
    if (std::streambuf* out = consoleBuffer(STD_OUTPUT_HANDLE)) {
        std::cout.flush();
        std::cout.rdbuf(out);
    }
    if (std::streambuf* err = consoleBuffer(STD_ERROR_HANDLE)) {
        std::cerr.rdbuf(err);
        std::clog.rdbuf(err);
    }
}

} // namespace platform
