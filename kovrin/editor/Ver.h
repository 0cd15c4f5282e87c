// Unit Ver: the about box. Kovrin's icon, name and version, and three links
// (the program's page, the maker's site, the maker's address) that open
// through the shell when clicked.
#pragma once

#include "classlib/Button.h"
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/IconImage.h"
#include "classlib/Label.h"
#include "classlib/Panel.h"

#include <functional>
#include <string>

namespace Ver {

// A read-only, borderless edit that shows a link target and acts as a link:
// hand cursor, a click raises OnClick.
class TLinkEdit : public classlib::Edit {
public:
    void Create(classlib::Control& parent, const classlib::ControlSpec& init);
    std::function<void()> OnClick;

protected:
    LRESULT WndProc(classlib::Message& m) override;

private:
    bool pressed_ = false;
};

class TVerForm : public classlib::Form {
public:
    TVerForm();

    classlib::Panel Panel1;
    classlib::IconImage ProgramIcon;
    classlib::Label ProductName;
    classlib::Label Version;
    TLinkEdit EditProgram;
    TLinkEdit EditURL;
    TLinkEdit EditMail;
    classlib::Button OKButton;

    void FormCreate();
    void FormHelp(classlib::Message& m);
    void FormActivate();
    void OKButtonClick();
    void EditMailClick();
    void EditProgramClick();
    void EditURLClick();
};

// The about box while it is shown (set by whoever creates it).
extern TVerForm* VerForm;

// Opens a link target through the shell ("OPEN", normal window); the result is
// not looked at. Tests replace it to see the exact target.
extern std::function<void(HWND owner, const std::wstring& target)> OpenLink;

// The colour the links are drawn in: the system's hot-track colour where it
// can be read on the button face (contrast of at least 4.5 : 1), else the
// usual link blue, else the face's own text colour; when none reaches it, the
// one that comes closest.
constexpr COLORREF LinkBlue = RGB(0, 102, 204);
COLORREF LinkColor(COLORREF hotTrack, COLORREF face, COLORREF faceText);
COLORREF LinkColor();   // from the system's colours now

// A link target from the program's resources; empty when it has none.
std::wstring LinkTarget(int id);

} // namespace Ver
