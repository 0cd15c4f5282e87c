/*
 * Records every key and value under .kovrin and kovrinfile, below Software\Classes of both HKLM
 * and HKCU, into one map keyed by a four-letter hive label plus the key path. The constructor
 * takes the picture, Restore deletes those trees and rebuilds them from the map, and
 * DifferencesFrom compares two pictures key by key. The intended order is to snapshot before a
 * test registers anything, then Restore, then compare against a fresh snapshot taken after the
 * restore.
 */
#include "RegistrySnapshot.h"

#include <cwctype>
#include <set>

namespace kitornatest {

namespace {

struct Root {
    HKEY hive;
    const wchar_t* name;
};

// Both labels are four characters long, which lets Restore split a full path with substr(0, 4) and
// substr(5).
const Root Hives[] = {{HKEY_LOCAL_MACHINE, L"HKLM"}, {HKEY_CURRENT_USER, L"HKCU"}};
const wchar_t* const Watched[] = {L"Software\\Classes\\.kovrin", L"Software\\Classes\\kovrinfile"};

// Value names are compared lower-cased because the registry treats names without regard to case.
std::wstring Lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

void ReadTree(HKEY hive, const std::wstring& label, const std::wstring& path, RegTree& tree)
{
    HKEY key = nullptr;
    // A missing key records nothing, while a present key gets an entry even without values, so the
    // two differ in a comparison.
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    auto& values = tree[label + L"\\" + path];
    for (DWORD i = 0;; ++i) {
        // Room for the longest value name the registry allows; key names below need at most 256.
        wchar_t name[16384];
        DWORD nameLen = 16384, type = 0, bytes = 0;
        // The first call passes no data buffer and learns the data size in bytes; the vector is
        // then sized and the value read again.
        if (RegEnumValueW(key, i, name, &nameLen, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
            break;
        RegValue v;
        v.type = type;
        v.data.resize(bytes);
        // The first call overwrote nameLen with the name's length, so it is reset before the
        // second call.
        nameLen = 16384;
        RegEnumValueW(key, i, name, &nameLen, nullptr, &type, v.data.data(), &bytes);
        values[Lower(name)] = v;
    }
    // Child names are gathered first and the key is closed before recursing, so the enumeration
    // indices are not disturbed and only one handle is open at a time.
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLen = 256;
        if (RegEnumKeyExW(key, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.push_back(name);
    }
    RegCloseKey(key);
    for (const auto& child : children)
        ReadTree(hive, label, path + L"\\" + child, tree);
}

} // namespace

RegistrySnapshot::RegistrySnapshot()
{
    for (const Root& root : Hives)
        for (const wchar_t* path : Watched)
            ReadTree(root.hive, root.name, path, tree_);
}

// RegDeleteTreeW removes a key's subkeys and values but leaves the key, so RegDeleteKeyW follows
// to remove it; results are ignored, so roots that are absent pass quietly.
void RegistrySnapshot::Restore() const
{
    for (const Root& root : Hives)
        for (const wchar_t* path : Watched)
            RegDeleteTreeW(root.hive, path), RegDeleteKeyW(root.hive, path);
    // The map is sorted, so a parent path comes before its children, and RegCreateKeyExW would
    // create missing parents anyway.
    for (const auto& [fullPath, values] : tree_) {
        const std::wstring label = fullPath.substr(0, 4);
        const HKEY hive = label == L"HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        HKEY key = nullptr;
        // substr(5) drops the label and its backslash, turning "HKCU\Software\Classes\.kovrin"
        // into "Software\Classes\.kovrin".
        if (RegCreateKeyExW(hive, fullPath.substr(5).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            continue;
        // An empty name stands for the key's default value, which RegSetValueExW takes as nullptr.
        for (const auto& [name, v] : values)
            RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, v.type, v.data.data(),
                           static_cast<DWORD>(v.data.size()));
        RegCloseKey(key);
    }
}

// Reads this snapshot as the earlier one: a key found only in other is reported as added, one
// found only here as removed, and one in both as changed when any name, type or data differs.
std::wstring RegistrySnapshot::DifferencesFrom(const RegistrySnapshot& other) const
{
    std::wstring out;
    std::set<std::wstring> keys;
    for (const auto& [k, v] : tree_)
        keys.insert(k);
    for (const auto& [k, v] : other.tree_)
        keys.insert(k);
    for (const auto& k : keys) {
        auto a = tree_.find(k);
        auto b = other.tree_.find(k);
        if (a == tree_.end() || b == other.tree_.end())
            out += (a == tree_.end() ? L"added key " : L"removed key ") + k + L"\n";
        else if (a->second != b->second)
            out += L"changed values of " + k + L"\n";
    }
    return out;
}

} // namespace kitornatest
