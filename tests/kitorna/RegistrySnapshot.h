// The file-type keys of the test prefix as they are at one moment: taken
// before a test registers anything, compared afterwards and put back, so that
// no other test executable of the build (they share the prefix) meets a
// registration it did not expect.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace kitornatest {

struct RegValue {
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const RegValue&) const = default;
};

// Every key below the watched roots (path → its values by lower-cased name).
using RegTree = std::map<std::wstring, std::map<std::wstring, RegValue>>;

class RegistrySnapshot {
public:
    RegistrySnapshot();
    // Writes the recorded state back: keys made since are removed, changed
    // and removed values restored.
    void Restore() const;
    const RegTree& Tree() const { return tree_; }
    // A readable list of what differs from another snapshot (empty: none).
    std::wstring DifferencesFrom(const RegistrySnapshot& other) const;

private:
    RegTree tree_;
};

} // namespace kitornatest
