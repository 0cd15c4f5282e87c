/*
 * Reads and writes the window section through an in-memory INI copy of the batch file. ReadFrom
 * fills each value from its key or from the struct's default, SameAsStored decides whether a write
 * is needed, and the writer changes only that section before saving the whole file.
 */
#include "glintora/WindowState.h"

#include "classlib/MemIniFile.h"

namespace Main {

namespace {

const wchar_t* const Section = L"Glintora";

WindowStateValues ReadFrom(const classlib::MemIniFile& ini)
{
    // A default-built struct supplies each key's fallback, so the defaults live in one place: the
    // member initialisers in the header.
    const WindowStateValues defaults;
    WindowStateValues v;
    v.Top = ini.ReadInteger(Section, L"Top", defaults.Top);
    v.Left = ini.ReadInteger(Section, L"Left", defaults.Left);
    v.Width = ini.ReadInteger(Section, L"Width", defaults.Width);
    v.Height = ini.ReadInteger(Section, L"Height", defaults.Height);
    v.State = ini.ReadInteger(Section, L"State", defaults.State);
    v.Close = ini.ReadBool(Section, L"Close", defaults.Close);
    return v;
}

bool SameAsStored(const WindowStateValues& stored, const WindowStateValues& current)
{
    if (current.State != stored.State || current.Close != stored.Close)
        return false;
    // When minimised or maximised, the geometry is not compared, so a window closed maximised at
    // any size matches a stored maximised state with the same Close.
    if (current.State != StateNormal)
        return true;
    return current.Top == stored.Top && current.Left == stored.Left && current.Width == stored.Width &&
           current.Height == stored.Height;
}

} // namespace

WindowStateValues ReadWindowState(const std::wstring& fileName)
{
    return ReadFrom(classlib::MemIniFile(fileName));
}

bool WriteWindowStateIfChanged(const std::wstring& fileName, const WindowStateValues& current)
{
    classlib::MemIniFile ini(fileName);
    // A batch file that has vanished is not created again for the window
    // state alone.
    if (!ini.FileFound() || SameAsStored(ReadFrom(ini), current))
        return false;
    ini.WriteInteger(Section, L"State", current.State);
    if (current.State == StateNormal) {
        ini.WriteInteger(Section, L"Top", current.Top);
        ini.WriteInteger(Section, L"Left", current.Left);
        ini.WriteInteger(Section, L"Width", current.Width);
        ini.WriteInteger(Section, L"Height", current.Height);
    }
    ini.WriteBool(Section, L"Close", current.Close);
    ini.SetEncoding(classlib::IniEncoding::Utf16LE);
    ini.UpdateFile();
    return true;
}

} // namespace Main
