#pragma once
// Files and folders for the kzhost tests: scratch folders that clean up
// after themselves, whole-file reads and writes, settings files. Paths are
// UTF-8 and reach the system through the wide API, at any length.
#include <cstdint>
#include <string>
#include <vector>

std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& text);

// tests/data of the source tree (KZ_TEST_DATA_DIR), with its trailing
// separator; "" when unset.
std::string TestDataFolder();

// %TEMP%, with its trailing separator.
std::string ScratchRoot();

// A fresh folder under %TEMP%, removed with everything in it at the end of
// the scope. Path() ends with a backslash.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

std::string ReadText(const std::string& path);  // "" when missing
std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool Exists(const std::string& path);
void MakeFolder(const std::string& path);
void CopyInto(const std::string& from, const std::string& to);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> NamesIn(const std::string& folder);

// The 64-byte settings record with only the direction (offset 56) and the
// achromatic flag (offset 60) set, little-endian.
std::string SettingsRecord(std::int32_t direction, std::int32_t achromatic);
void WriteSettings(const std::string& folder, std::int32_t direction, std::int32_t achromatic);
