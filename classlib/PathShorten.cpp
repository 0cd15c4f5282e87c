#include "classlib/PathShorten.h"

#include "classlib/TextMeasure.h"

#include <vector>

namespace classlib {

namespace {

// Splits "C:\a\b\name" into the drive "C:", the folders {"a","b"} and the
// name; the text before the first "\" counts as a drive only when it ends in ":".
struct PathParts {
    std::wstring drive;
    std::vector<std::wstring> folders;
    std::wstring name;
    bool rooted = false;  // a "\" follows the drive (or starts the text)
};

PathParts Split(const std::wstring& path)
{
    PathParts parts;
    size_t lastSlash = path.rfind(L'\\');
    if (lastSlash == std::wstring::npos) {
        parts.name = path;
        return parts;
    }
    parts.name = path.substr(lastSlash + 1);
    std::wstring head = path.substr(0, lastSlash);
    size_t colon = head.find(L':');
    size_t firstSlash = head.find(L'\\');
    if (colon != std::wstring::npos && (firstSlash == std::wstring::npos || colon < firstSlash)) {
        parts.drive = head.substr(0, colon + 1);
        head.erase(0, colon + 1);
    }
    parts.rooted = true;
    if (!head.empty() && head[0] == L'\\')
        head.erase(0, 1);
    size_t start = 0;
    while (start <= head.size() && !head.empty()) {
        size_t next = head.find(L'\\', start);
        parts.folders.push_back(head.substr(start, next == std::wstring::npos ? std::wstring::npos : next - start));
        if (next == std::wstring::npos)
            break;
        start = next + 1;
    }
    return parts;
}

std::wstring Join(const std::wstring& drive, bool ellipsis, const std::vector<std::wstring>& folders,
                  size_t firstFolder, const std::wstring& name)
{
    std::wstring text = drive;
    if (ellipsis)
        text += drive.empty() ? L"..." : L"\\...";
    for (size_t i = firstFolder; i < folders.size(); ++i)
        text += L"\\" + folders[i];
    text += L"\\" + name;
    return text;
}

} // namespace

std::wstring MinimizeName(const std::wstring& path, const TextWidthFn& width, int maxWidth)
{
    if (width(path) <= maxWidth)
        return path;
    PathParts parts = Split(path);
    if (!parts.rooted)
        return path;  // no folder to take away: the name stays whole
    // Folders go from the left, one at a time, behind "...".
    for (size_t first = 1; first <= parts.folders.size(); ++first) {
        std::wstring text = Join(parts.drive, true, parts.folders, first, parts.name);
        if (width(text) <= maxWidth)
            return text;
    }
    // No folder left: the drive goes last, the name always stays.
    if (!parts.drive.empty()) {
        std::wstring text = Join(L"", true, parts.folders, parts.folders.size(), parts.name);
        if (width(text) <= maxWidth)
            return text;
    }
    return parts.name;
}

std::wstring MinimizeNameForWindow(const std::wstring& path, HWND window, int maxWidth)
{
    TextMeasure measure(window);
    if (!measure.Ready())
        return path;
    return MinimizeName(path, [&measure](const std::wstring& text) { return measure.Width(text); }, maxWidth);
}

} // namespace classlib
