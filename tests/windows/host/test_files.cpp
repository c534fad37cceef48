/*
 * Gives tests their files and folders through Win32 calls. Callers hold UTF-8 paths; Wide and
 * Narrow convert at the border, and System adds the long-path form just before a path reaches a
 * file call. A ScratchFolder creates its folder when constructed and deletes the tree when
 * destroyed, so paths built from it are good only while it lives. Folders are joined to names by
 * plain appending and so need their trailing backslash.
 */
#include "windows/host/test_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Long names too: the tests make paths beyond the classic limit.
std::wstring System(const std::string& path) {
    const std::wstring wide = Wide(path);
    // Only a path such as C:\a gets the prefix, which lifts the length limit but also turns off
    // path normalization: forward slashes and .. parts behind it are not resolved. Relative paths
    // pass unchanged.
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
    return wide;
}

// Empties the folder depth first, because the system removes only empty folders. Failures are
// ignored: whatever cannot be deleted stays, together with the folders above it.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(System(folder + "*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = Narrow(entry.cFileName);
            if (name == "." || name == "..") continue;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(folder + name + "\\");
            } else {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW(System(folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(System(folder + name).c_str());
            }
        } while (FindNextFileW(find, &entry));
        // The open search holds the folder, so it ends before the folder is removed.
        FindClose(find);
    }
    RemoveDirectoryW(System(folder).c_str());
}

}  // namespace

std::wstring Wide(const std::string& utf8) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    // The first call only measures. As the source length is passed explicitly, the count includes
    // no terminating NUL: the two bytes of é become a string of size 1.
    std::wstring text(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0], static_cast<int>(text.size()));
    return text;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::string TestDataFolder() {
    const char* folder = std::getenv("KZ_TEST_DATA_DIR");
    return folder != nullptr ? folder : "";
}

std::string ScratchRoot() {
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    return path;
}

ScratchFolder::ScratchFolder() {
    // Wine reuses process ids soon, and a folder that an earlier program
    // left behind keeps its name: the next free name is taken.
    static LONG counter = 0;
    for (;;) {
        // Each attempt takes a new number, so a collision moves on to the next name: in process
        // 40, kzhost-test-40-1 is followed by kzhost-test-40-2.
        path_ = ScratchRoot() + "kzhost-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(InterlockedIncrement(&counter)) + "\\";
        if (CreateDirectoryW(System(path_).c_str(), nullptr)) return;
        // Only a taken name is worth another round; any other error would recur for every number
        // and loop forever.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create folder " + path_);
    }
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::string ReadText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    HANDLE file = CreateFileW(System(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened looks the same as an empty one; Exists tells a missing file
    // apart.
    if (file == INVALID_HANDLE_VALUE) return {};
    std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
    DWORD done = 0;
    if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
    // Keeps only the bytes really read, so a failed read gives an empty result instead of zeros.
    bytes.resize(done);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE file = CreateFileW(System(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    DWORD done = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
    // Checked after the handle is closed, so that the throw does not leak it.
    if (done != bytes.size()) throw std::runtime_error("cannot write " + path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool Exists(const std::string& path) { return GetFileAttributesW(System(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFolder(const std::string& path) {
    if (!CreateDirectoryW(System(path).c_str(), nullptr)) throw std::runtime_error("cannot create folder " + path);
}

void CopyInto(const std::string& from, const std::string& to) {
    // FALSE lets the copy replace an existing target.
    if (!CopyFileW(System(from).c_str(), System(to).c_str(), FALSE)) throw std::runtime_error("cannot copy " + from + " to " + to);
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(System(folder + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(entry.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    // The search order depends on the file system; sorting by bytes makes lists comparable, with B
    // before a.
    std::sort(names.begin(), names.end());
    return names;
}

std::string SettingsRecord(std::int32_t direction, std::int32_t achromatic) {
    std::string record(64, '\0');
    for (int i = 0; i < 4; ++i) {
        // Shifting the unsigned value keeps negative numbers well defined: direction 1 stores 01
        // 00 00 00 from offset 56, and -1 stores four FF bytes.
        record[56 + i] = static_cast<char>((static_cast<std::uint32_t>(direction) >> (8 * i)) & 0xFF);
        record[60 + i] = static_cast<char>((static_cast<std::uint32_t>(achromatic) >> (8 * i)) & 0xFF);
    }
    return record;
}

void WriteSettings(const std::string& folder, std::int32_t direction, std::int32_t achromatic) {
    WriteBytes(folder + "kz_edge.dat", SettingsRecord(direction, achromatic));
}
