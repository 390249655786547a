// What packaging/windows gives each Windows program: the icon as resource 1, the version
// from the project's, and the manifest, which this test program carries too and which
// makes its ANSI code page UTF-8.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifndef ORVANTA_PROGRAMS
#error "ORVANTA_PROGRAMS must list the programs that carry the resources"
#endif

namespace {

// Splits the wide `ORVANTA_PROGRAMS` literal on '|'. For "a|b": "a" is taken, then "b" with no '|'
// left, so `substr` keeps the rest and `remove_prefix` empties the view. "a||b" yields an empty
// path between them.
std::vector<std::wstring> programs()
{
    std::vector<std::wstring> paths;
    std::wstring_view list = ORVANTA_PROGRAMS; // separated by '|'
    while (!list.empty()) {
        const auto end = list.find(L'|');
        paths.emplace_back(list.substr(0, end));
        list.remove_prefix(end == list.npos ? list.size() : end + 1);
    }
    return paths;
}

std::wstring fileName(const std::wstring& path)
{
    // With no separator, `find_last_of` returns npos and npos + 1 is 0, so the whole path is
    // returned.
    return path.substr(path.find_last_of(L"/\\") + 1);
}

// Gives `unique_ptr` a deleter that calls `FreeLibrary`. A null `HMODULE` from a failed load makes
// an empty `Module`, which the `ASSERT_TRUE(module)` checks catch, and no free is attempted.
struct ModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

Module resourcesOf(const std::wstring& path)
{
    // Loaded as a data file and image resource, so only the program's resources are mapped and
    // none of its code runs.
    return Module(LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

std::string manifestOf(HMODULE module)
{
    // Looks up manifest resource 1. A missing manifest returns an empty string, making every
    // setting check fail.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
    if (!found)
        return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    // The resource is not NUL-terminated, so its length comes from `SizeofResource`.
    return std::string(bytes, SizeofResource(module, found));
}

std::wstring versionString(const std::vector<char>& info, const wchar_t* name)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    // Strings are read from the block for language 0409 and code page 04B0 (US English, UTF-16).
    // Values stored under another block read as empty.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        return {};
    // The reported length includes the terminating NUL, so one is dropped. A zero length gives an
    // empty string.
    return std::wstring(value, length > 0 ? length - 1 : 0); // without its NUL
}

TEST(WindowsResources, TheManifestMakesTheAnsiCodePageUtf8)
{
    // Windows 10 1903 and later, and Wine 8, which gives 1252 to the same program without
    // the manifest.
    EXPECT_EQ(GetACP(), CP_UTF8);
}

TEST(WindowsResources, EveryProgramHasItsIconAsResourceOne)
{
    for (const std::wstring& path : programs()) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const Module module = resourcesOf(path);
        ASSERT_TRUE(module);
        for (int side : {16, 32, 48, 256}) {
            HICON icon = static_cast<HICON>(
                LoadImageW(module.get(), MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
            ASSERT_NE(icon, nullptr) << side << " px";
            // `GetIconInfo` hands back its own colour and mask bitmaps, which are deleted below
            // along with the icon.
            ICONINFO parts{};
            ASSERT_TRUE(GetIconInfo(icon, &parts));
            BITMAP colour{};
            GetObjectW(parts.hbmColor, sizeof colour, &colour);
            EXPECT_EQ(colour.bmWidth, side) << "an image of its own, not one scaled";
            DeleteObject(parts.hbmColor);
            DeleteObject(parts.hbmMask);
            DestroyIcon(icon);
        }
    }
}

TEST(WindowsResources, EveryProgramHasTheManifest)
{
    for (const std::wstring& path : programs()) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const Module module = resourcesOf(path);
        ASSERT_TRUE(module);
        const std::string manifest = manifestOf(module.get());
        // Each setting is matched as a substring, so its exact spelling counts but its place in
        // the manifest does not.
        for (const char* setting :
             {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
              "PerMonitorV2, PerMonitor</dpiAwareness>",
              "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm",
              ">UTF-8</activeCodePage>", "name=\"Microsoft.Windows.Common-Controls\"",
              "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
              "<requestedExecutionLevel level=\"asInvoker\""})
            EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
    }
}

TEST(WindowsResources, EveryProgramHasTheProjectsVersion)
{
    for (const std::wstring& path : programs()) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        // A size of 0 means no version block or a failed read. The vector is then empty and the
        // test stops.
        std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
        ASSERT_FALSE(info.empty());
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, DWORD(info.size()), info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // The major version fills the high 16 bits and the minor the low. For major 1, minor 2,
        // patch 3, the expected words are 0x00010002 and 0x00030000, with the fourth part zero.
        EXPECT_EQ(fixed->dwFileVersionMS,
                  DWORD(ORVANTA_VERSION_MAJOR << 16 | ORVANTA_VERSION_MINOR));
        EXPECT_EQ(fixed->dwFileVersionLS, DWORD(ORVANTA_VERSION_PATCH << 16));
        EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
        EXPECT_EQ(versionString(info, L"ProductVersion"), ORVANTA_VERSION);
        EXPECT_EQ(versionString(info, L"ProductName"), L"Orvanta Basketball");
        EXPECT_EQ(versionString(info, L"OriginalFilename"), fileName(path));
    }
}

} // namespace
