#include "classlib/WholeFile.h"

#include "classlib/Exception.h"
#include "classlib/FullPath.h"
#include "classlib/Handles.h"
#include "classlib/NameLookup.h"
#include "classlib/TempFile.h"

#include <windows.h>

namespace classlib {

namespace {

// Larger than any settings or batch file can sensibly be; keeps every length
// within the int range of the conversion functions.
constexpr LONGLONG MaxFileBytes = 256LL * 1024 * 1024;

std::wstring SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out(text ? text : L"", n);
    if (text)
        LocalFree(text);
    while (!out.empty() && out.back() <= L' ')
        out.pop_back();
    return out;
}

[[noreturn]] void RaiseOpenError(const std::wstring& path, DWORD error)
{
    throw EFileError(L"ファイル \"" + path + L"\" を開けません。" + SystemMessage(error));
}

// The old file's content is under another name now and stays there: the
// user is told where.
[[noreturn]] void RaiseOldFileKept(const std::wstring& fileName, const std::wstring& keeper, DWORD error)
{
    throw EFileError(L"ファイル \"" + fileName + L"\" を作成できません。" + SystemMessage(error) +
                     L"\r\n元のファイルの内容は \"" + keeper + L"\" に残っています。");
}

// Where the old file's content is cannot be told: the backup name cannot be
// looked at. Both names that may hold it are given, and neither is touched.
[[noreturn]] void RaiseOldFileUnseen(const std::wstring& fileName, const std::wstring& keeper, DWORD error,
                                     DWORD lookupError)
{
    throw EFileError(L"ファイル \"" + fileName + L"\" を作成できません。" + SystemMessage(error) +
                     L"\r\n元のファイルの内容は \"" + fileName + L"\" か \"" + keeper +
                     L"\" のどちらかにあります (\"" + keeper + L"\" を確かめられません: " +
                     SystemMessage(lookupError) + L")。");
}

bool IsNotFound(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Whether the file can be opened for what a replace does to it: write it and
// move it away (delete access); false with the last error set. A program
// that holds the file open sharing reading and writing but not deleting lets
// a plain write through, yet makes the replace fail; asking first keeps the
// replace from being tried at all.
bool CanBeReplaced(const std::wstring& path)
{
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

// A name that holds a folder, or a file whose attributes say it is
// read-only, is refused before anything is written. The attribute is asked
// itself: a process with the right to write every file (an administrator's,
// on some file systems) may still be granted the write and delete access that
// CanBeReplaced asks for, while the replace is then denied, which would
// look like another program's replace in progress and be waited for.
// The message says which of the two it is: the system's words for either
// ("access denied") leave the user guessing. A folder may carry the
// read-only attribute too (the shell marks customised folders so): it is
// told as a folder.
void RefuseUnwritable(const std::wstring& fileName, DWORD attributes)
{
    if (!(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return;
    const wchar_t* why = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? L"同じ名前のフォルダがあります。"
                                                                 : L"このファイルは読み取り専用です。";
    throw EFileError(L"ファイル \"" + fileName + L"\" を作成できません。" + why);
}

// Where the old file is after a failed replace.
enum class OldFile {
    OnItsName,    // it never left
    Back,         // it was under the backup name and is on its name again
    Superseded,   // another program's file holds the name: the old one went
};

// A failed replace may have moved the old file to the backup name without
// putting ours in its place. Told from the names alone, never from file
// identities (a FAT drive's file index comes from the folder entry, some
// network shares report none): a file under the backup name, which was free
// before the call, is the old one. It goes back onto its name when that is
// free; when another program's file holds the name, that file is the newer
// one and the old is let go. When it can go neither back nor away within a
// wait of its own (the write's may be used up by the read and the replace),
// it stays under the backup name and the error says so. A backup name that
// cannot be looked at is neither taken for the old file nor for nothing:
// nothing is moved or deleted, and the error gives both names.
OldFile PutOldFileBack(const std::wstring& fileName, const std::wstring& path, BackupName& backup,
                       DWORD replaceError)
{
    FileWait wait;
    for (;;) {
        const NameLookup kept = backup.Look();
        if (kept.holds == NameHolds::Nothing)
            return OldFile::OnItsName;
        if (kept.holds == NameHolds::Unknown)
            RaiseOldFileUnseen(fileName, backup.Path(), replaceError, kept.error);
        if (MoveFileExW(backup.Path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
            return OldFile::Back;
        DWORD error = GetLastError();
        if ((error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) && LookUpName(path).HoldsFile()) {
            if (backup.Clear())
                return OldFile::Superseded;
            error = GetLastError();
        }
        // Held for a moment, or another program's file came and went again.
        if (!wait.Retry(error, FileTry::Replace))
            RaiseOldFileKept(fileName, backup.Path(), error);
    }
}

// The replace failed because another program put its own file on the name
// between the two moves of the replace (the old file away, ours in). Not
// ERROR_UNABLE_TO_MOVE_REPLACEMENT: given a backup name, the system leaves
// both files on their own names then, and the replace is simply tried again.
bool IsNameTakenMeanwhile(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
}

// One try to put the new file on the name. Normally the system's replace,
// which keeps the old file's security and streams on Windows. Once another
// program was seen replacing the file itself, in a loop perhaps, a replace
// made of two moves can lose to it again and again; the name then holds that
// program's new file, whose security is no more the user's than ours, and
// our file is moved over it in one step, which nothing can come between.
bool ReplaceOnce(const std::wstring& path, const TempFile& temp, const BackupName& backup, bool otherProgramReplaces)
{
    if (otherProgramReplaces)
        return MoveFileExW(temp.Path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return ReplaceFileStep(path, temp.Path(), backup.Path());
}

// What the user set on the file stays set: ReplaceFileW keeps it on
// Windows, but not every implementation does (Wine moves the new file in).
void KeepAttributes(const std::wstring& path, DWORD original)
{
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD now = GetFileAttributesW(path.c_str());
    if (now == INVALID_FILE_ATTRIBUTES || (now & Kept) == (original & Kept))
        return;
    const DWORD wanted = (now & ~Kept) | (original & Kept);
    SetFileAttributesW(path.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted);
}

// Puts the written temporary file on the name of an existing file, trying
// again while another program's work on the file is in the way, within the
// write's wait. `checked`: the file was found replaceable just before. A
// failure raises EFileError and leaves the old file on its name, or names
// the file that holds its content.
void ReplaceRetrying(const std::wstring& fileName, const std::wstring& path, TempFile& temp, DWORD attributes,
                     bool checked, FileWait& wait)
{
    // The replace moves the old file to a backup name of ours rather than
    // to one it makes up itself: Wine's makes an "rf*.tmp" beside the file
    // and leaves it there on every failure, and no one could tell later
    // whose it is. Ours goes once the new file is on the name, and when the
    // replace failed half-way the old file comes back from it.
    BackupName backup(temp);
    bool otherProgramReplaces = false;
    for (;;) {
        // Unless just checked, someone may have the file open (a reader for
        // a moment), or the name is briefly absent: then the replace is not
        // tried again until it can succeed.
        DWORD error = ERROR_SUCCESS;
        if (checked || CanBeReplaced(path)) {
            if (ReplaceOnce(path, temp, backup, otherProgramReplaces)) {
                temp.Placed();
                backup.Discard();
                KeepAttributes(path, attributes);
                return;
            }
            error = GetLastError();
            const OldFile old = PutOldFileBack(fileName, path, backup, error);
            otherProgramReplaces = otherProgramReplaces || old == OldFile::Superseded || IsNameTakenMeanwhile(error);
        } else {
            error = GetLastError();
        }
        checked = false;
        if (!wait.Retry(error, FileTry::Replace))
            RaiseCreateError(fileName, error);
    }
}

// A file that is there is checked before anything is written: a read-only
// file, or one that another program holds open so that it cannot be
// replaced, is refused at once (after the wait for a hold). False when the
// name has gone meanwhile, in the middle of another program's replace: the
// replace waits for it to come back.
bool CheckReplaceable(const std::wstring& fileName, const std::wstring& path, FileWait& wait)
{
    for (;;) {
        if (CanBeReplaced(path))
            return true;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return false;
        if (!wait.Retry(error, FileTry::Open))
            RaiseCreateError(fileName, error);
    }
}

std::wstring TargetPath(const std::wstring& fileName)
{
    if (fileName.empty())
        RaiseCreateError(fileName, ERROR_INVALID_NAME);
    return FullPathName(fileName);
}

// Opens the file for reading, sharing it with every other handle, within
// the operation's wait; false when no file of that name exists. With
// `replaceable`, asks for write and delete access first and tells whether
// it got them.
bool OpenToRead(const std::wstring& path, bool* replaceable, FileWait& wait, KernelHandle& file)
{
    constexpr DWORD Flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
    constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    DWORD error = ERROR_SUCCESS;
    if (replaceable) {
        // One try: a file that refuses these rights now is read as any other,
        // and the replace asks again (and waits) when it comes to it.
        file.Reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, ShareAll, nullptr, OPEN_EXISTING,
                               Flags, nullptr));
        *replaceable = file.Valid();
        if (file.Valid())
            return true;
        error = GetLastError();
    }
    // A file that is not there is not asked for twice.
    for (bool open = !IsNotFound(error);; open = true) {
        if (open) {
            file.Reset(CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, Flags, nullptr));
            if (file.Valid())
                return true;
            error = GetLastError();
        }
        // The name is asked for after each failed open, since it can come
        // back between the open and the ask. Not found, and yet there now:
        // the name was empty for a moment, between the two moves of another
        // program's replace. Only a name the system says is free means no
        // file: one it cannot look at (a share that dropped, a card reader
        // without its card) may hold the user's file, and the read fails.
        const NameLookup name = LookUpName(path);
        if (name.holds == NameHolds::Nothing)
            return false;
        if (name.holds == NameHolds::Unknown)
            RaiseOpenError(path, IsNotFound(error) ? name.error : error);
        if (!wait.Retry(error, error == ERROR_FILE_NOT_FOUND ? FileTry::NameReturned : FileTry::Open))
            RaiseOpenError(path, error);
    }
}

bool SystemReplaceFile(const std::wstring& path, const std::wstring& replacement, const std::wstring& backup)
{
    return ReplaceFileW(path.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != FALSE;
}

} // namespace

bool (*ReplaceFileStep)(const std::wstring&, const std::wstring&, const std::wstring&) = SystemReplaceFile;

void RaiseCreateError(const std::wstring& fileName, unsigned long error)
{
    throw EFileError(L"ファイル \"" + fileName + L"\" を作成できません。" + SystemMessage(error));
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, bool* replaceable)
{
    FileWait wait;
    return ReadWholeFile(path, bytes, replaceable, wait);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, bool* replaceable, FileWait& wait)
{
    KernelHandle file;
    if (!OpenToRead(path, replaceable, wait, file))
        return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        RaiseOpenError(path, GetLastError());
    if (size.QuadPart > MaxFileBytes)
        RaiseOpenError(path, ERROR_FILE_TOO_LARGE);
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            RaiseOpenError(path, GetLastError());
        if (got == 0)
            break;   // the file shrank while we read it
        done += got;
    }
    bytes.resize(done);
    return true;
}

bool CreateWholeFile(const std::wstring& fileName, const std::string& bytes)
{
    const std::wstring path = TargetPath(fileName);
    const NameLookup name = LookUpName(path);
    if (name.holds == NameHolds::Something)
        return false;
    if (name.holds == NameHolds::Unknown)
        RaiseCreateError(fileName, name.error);
    TempFile temp(FolderOf(path), fileName, bytes);
    return temp.MoveOntoFreeName(path);
}

void ReplaceWholeFile(const std::wstring& fileName, const std::string& bytes, ExistingFile existing)
{
    FileWait wait;
    ReplaceWholeFile(fileName, bytes, existing, wait);
}

void ReplaceWholeFile(const std::wstring& fileName, const std::string& bytes, ExistingFile existing, FileWait& wait)
{
    const std::wstring path = TargetPath(fileName);
    const NameLookup name = LookUpName(path);
    if (name.holds == NameHolds::Unknown)
        RaiseCreateError(fileName, name.error);
    DWORD attributes = name.attributes;
    const bool exists = name.holds == NameHolds::Something;
    bool checked = existing == ExistingFile::Checked;
    if (exists) {
        RefuseUnwritable(fileName, attributes);
        if (!checked)
            checked = CheckReplaceable(fileName, path, wait);
    }
    TempFile temp(FolderOf(path), fileName, bytes);
    if (!exists) {
        // A new file, unless another program put one on the name meanwhile;
        // then the name was only briefly absent, in the middle of another
        // program's replace, and the caller means to overwrite whatever is
        // there.
        if (temp.MoveOntoFreeName(path))
            return;
        attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            attributes = FILE_ATTRIBUTE_NORMAL;
        // Checked as a file found at the start is: one that cannot be
        // replaced (read-only, say) is refused at once, not waited for.
        RefuseUnwritable(fileName, attributes);
        checked = CheckReplaceable(fileName, path, wait);
    }
    ReplaceRetrying(fileName, path, temp, attributes, checked, wait);
}

} // namespace classlib
