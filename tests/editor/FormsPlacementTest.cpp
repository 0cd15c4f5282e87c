// The editor's forms open wholly on the screen wherever the editor stands:
// centred on it where there is room, pushed inside the work area where not.
#include "AddWizFixture.h"

#include "classlib/Application.h"
#include "classlib/Centring.h"
#include "kovrin/editor/IconSel.h"
#include "kovrin/editor/Ver.h"

#include <memory>

using namespace addwiz_test;
using namespace classlib;

TEST_F(AddWizTest, TheEditorsFormsOpenOnTheScreenWhereverTheEditorStands)
{
    const RECT work = PrimaryWorkArea();
    struct Place {
        const char* name;
        RECT editor;
    } places[] = {
        {"editor at (1,1)", {1, 1, 641, 481}},
        {"editor in the bottom-right corner", {work.right - 640, work.bottom - 480, work.right, work.bottom}},
        {"editor partly off the left edge", {-300, 200, 340, 680}},
    };
    struct Shown {
        const char* name;
        std::function<std::unique_ptr<Form>()> make;
    } forms[] = {
        {"entry dialog",
         [] {
             Store(ValidEntry());
             return std::make_unique<TKovrinAddWizForm>();
         }},
        {"icon picker",
         [] {
             IconSel::IconSelFile = ProbePath();
             IconSel::IconSelIndex = 0;
             return std::make_unique<IconSel::TIconSelForm>();
         }},
        {"about box", [] { return std::make_unique<Ver::TVerForm>(); }},
    };
    // A main form of its own on the task bar leaves the application window
    // hidden, as the other tests expect it.
    App().MainFormOnTaskBar = true;
    for (const Place& place : places) {
        for (const Shown& shown : forms) {
            SCOPED_TRACE(std::string(shown.name) + ", " + place.name);
            Form editor({.caption = L"エディタ", .border = BorderStyle::Sizeable});
            App().SetMainForm(editor);
            editor.SetBounds(place.editor.left, place.editor.top, place.editor.right - place.editor.left,
                             place.editor.bottom - place.editor.top);
            editor.Show();
            std::unique_ptr<Form> form = shown.make();
            form->Show();
            RECT r{};
            GetWindowRect(form->Handle(), &r);
            EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
                << "opened at (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
            form->Hide();
            editor.Hide();
        }
    }
    App().MainFormOnTaskBar = false;
}
