// The entry dialog's other ways in: a WM_COPYDATA message from another
// program, the clipboard (while automatic input is checked) and files dropped
// onto the dialog. Each ends in the program and option fields, whose change
// handlers do the rest.
#include "kovrin/editor/KovrinAddWiz.h"

#include "classlib/ClipboardFiles.h"
#include "classlib/ClipboardText.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyWindows.h"
#include "common/Wow64.h"
#include "kovrin/document/ME.h"

#include <optional>

namespace KovrinAddWiz {

using namespace classlib;

namespace {

// An edit field holds at most this many characters; a longer text would be
// cut where the field stops taking it.
constexpr size_t MaxCopyDataUnits = 32767;

// The text a WM_COPYDATA carries, read only within the bytes the sender
// handed over: at most cbData / 2 UTF-16 units (an odd last byte is left
// out), up to the first NUL among them. Nothing when the message carries no
// readable text or one longer than a field holds.
std::optional<std::wstring> CopyDataText(LPARAM lParam)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data)
        return std::nullopt;
    if (!data->lpData)
        return data->cbData == 0 ? std::optional<std::wstring>(std::wstring()) : std::nullopt;
    const auto* units = static_cast<const wchar_t*>(data->lpData);
    const size_t count = data->cbData / sizeof(wchar_t);
    size_t length = 0;
    while (length < count && units[length] != L'\0') {
        if (++length > MaxCopyDataUnits)
            return std::nullopt;
    }
    return std::wstring(units, length);
}

} // namespace

void TKovrinAddWizForm::CreateInputChannels()
{
    DropFile.SetTarget(DROPDST::THookTarget::htForm);
    DropFile.OnFileDrop = [this](const std::vector<std::wstring>& files, int x, int y) {
        DropFileFileDrop(files, x, y);
    };
    // Joins the clipboard viewer chain now; the notice of joining is not a
    // change, so the clipboard's present content is never taken.
    PmClipDetector.SetOnClipChange([this] { PmClipDetectorClipChange(); });
}

void TKovrinAddWizForm::PlaceFile(const std::wstring& Path)
{
    const std::wstring path = Quenby::ExpandLongPathName(Path);
    if (ME::IsExecutableFile(Path)) {
        TXTExe.SetText(path);
    } else {
        TXTOpt.SetText(path);
        TXTExe.SetText(L"");
    }
}

// Any program on the desktop may send this, so the text is read strictly
// within what the message hands over. The program comes first: its change
// handler still sees the old option text (whether to clear the working
// folder depends on it). Nothing is started; OK checks the fields.
void TKovrinAddWizForm::WMCopyData(Message& Message)
{
    Message.result = 0;
    const std::optional<std::wstring> text = CopyDataText(Message.lParam);
    if (!text)
        return;
    const size_t comma = text->find(L',');
    if (comma == std::wstring::npos) {
        TXTExe.SetText(L"");
        TXTOpt.SetText(*text);
    } else {
        TXTExe.SetText(text->substr(0, comma));
        TXTOpt.SetText(text->substr(comma + 1));
    }
}

// A copied file list gives its last file, taken as it is; a copied text
// counts only when it names an existing file, and a text decides over a file
// list copied with it.
void TKovrinAddWizForm::PmClipDetectorClipChange()
{
    if (ImportMode || FIconFormShow || !CHKAutoClip.Checked())
        return;
    std::wstring candidate;
    bool taken = false;
    if (std::optional<std::wstring> file = LastClipboardFile(Handle())) {
        candidate = *file;
        taken = true;
    }
    if (ClipboardHasText()) {
        std::optional<std::wstring> text = GetClipboardText(Handle());
        candidate = text.value_or(L"");
        taken = text && Wow64::Wow64FileExists(candidate);
    }
    if (!taken)
        return;
    Quenby::ForceForegroundWindow(Handle());
    PlaceFile(candidate);
}

// Only the first file counts; during an import no drop is taken at all.
void TKovrinAddWizForm::DropFileFileDrop(const std::vector<std::wstring>& Files, int, int)
{
    if (!DropFile.AcceptDrop() || Files.empty())
        return;
    Quenby::ForceForegroundWindow(Handle());
    PlaceFile(Files.front());
}

} // namespace KovrinAddWiz
