// The base of every window object of the class library.
//
// Conventions of the layer:
// - A control is a C++ object holding one window handle. Forms declare their
//   controls as members and create them in the constructor, parents first:
//       Panel1.Create(*this, {.height = 50, .align = Align::Top});
//       TxtTime.Create(Panel2, {.left = 5, .top = 7, .width = 40, .height = 25, .text = L"---"});
// - Events are std::function members holding one handler each, bound to the
//   form's member functions: BTOk.OnClick = [this] { BTOkClick(); };
// - One window procedure serves the layer's own windows (forms, panels, speed
//   buttons); native controls (BUTTON, EDIT, ...) are subclassed into the same
//   dispatch, and their WM_COMMAND/WM_NOTIFY/WM_DRAWITEM/WM_CTLCOLOR* are
//   handed back from the parent to the child object (Reflect). Every exception
//   a handler throws is caught there and given to App().HandleException; the
//   message then counts as handled and the window goes on working.
// - The layer never destroys a window while one of its messages is on the
//   stack: closing hides a form; windows go away with their C++ objects, and
//   Application::DeleteLater defers a deletion until the object is idle.
//   While a window goes away with its object, neither it nor its parents run
//   a handler (the members those handlers use may be gone already).
// - Setting a text, check state or index from code raises the same change or
//   click event as the user's change, once, and only when the value changes.
#pragma once

#include "classlib/Graphics.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace classlib {

class Form;
class PopupMenu;

enum class Align { None, Top, Bottom, Left, Right, Client };

// Modifier keys held while a key is pressed.
enum ShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using ShiftState = unsigned;
ShiftState CurrentShiftState();

// Geometry and common settings of a new control, in its parent's client
// pixels. Controls aligned to an edge keep their height (top, bottom) or
// width (left, right); controls with the same alignment are stacked in the
// order they are created, the first one nearest to its edge.
struct ControlSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Align align = Align::None;
    std::wstring text;
    bool visible = true;
    bool enabled = true;
};

// One message as the window procedure received it; a handler that takes it
// over sets result.
struct Message {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return handle_; }
    Control* Parent() const { return parent_; }
    // The form this control sits on (the form itself for a form).
    Form* ParentForm();
    // The object of a window of this layer (also an inner window such as a
    // combo box's edit), or nullptr.
    static Control* FromHandle(HWND hwnd);
    const std::vector<Control*>& Controls() const { return children_; }

    // Geometry in the parent's client coordinates (screen for a form).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    int ClientWidth() const;
    int ClientHeight() const;
    Align GetAlign() const { return align_; }
    void SetAlign(Align align);
    // Lays out the aligned children again (done by the layer on every size change).
    void Realign();

    // The control's value as text. For most controls it is what the window
    // holds; a control that shows something else than its value (a field
    // keeping a text too long to show) gives its value here, whether it is
    // reached as itself or as a Control.
    virtual std::wstring Text() const;
    virtual void SetText(const std::wstring& text);

    bool Visible() const;
    virtual void SetVisible(bool visible);
    bool Enabled() const;
    virtual void SetEnabled(bool enabled);

    bool Focused() const;
    void SetFocus();
    // Visible and enabled with all its parents, so it can take the focus.
    bool CanFocus() const;
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on) { tabStop_ = on; }
    int TabOrder() const;
    // Moves the control to a place in its parent's tab order (0 = first).
    void SetTabOrder(int order);

    Color GetColor() const { return color_; }
    void SetColor(Color color);
    const Font& GetFont() const { return font_; }
    // The control's own font from now on; its children that follow their
    // parent's font change with it.
    void SetFont(const Font& font);
    void SetFontName(const std::wstring& name);
    void SetFontSize(int points);
    void SetFontColor(Color color);
    HFONT GetFontHandle() const { return fontHandle_ ? fontHandle_->Get() : nullptr; }

    void Invalidate();
    void Repaint();

    // The menu a right click or the menu key on the control shows; its
    // shortcuts work while the focus is on the control or inside it.
    PopupMenu* GetPopupMenu() const { return popupMenu_; }
    void SetPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }

    // Whether the focused window wants a key itself (Enter in a multi-line
    // edit, Esc in an open drop-down list) instead of the form's dialog keys.
    virtual bool WantsKey(HWND window, WORD key);

    std::function<void(WORD& key, ShiftState shift)> OnKeyDown;
    std::function<void(wchar_t& key)> OnKeyPress;
    // Sees every message of the control first; returns true when it has
    // handled the message (with Message::result set).
    std::function<bool(Message& m)> OnMessage;

    // The procedure that receives the control's messages ahead of OnMessage
    // and the control's own handling, behind the layer's exception barrier;
    // it stays with the object when the window is created again. A hook
    // keeps the current one, installs its own and passes messages on to the
    // one it kept; an empty procedure is the control's own handling.
    using WindowProcedure = std::function<LRESULT(Message& m)>;
    WindowProcedure GetWindowProcedure();
    void SetWindowProcedure(WindowProcedure procedure) { windowProcedure_ = std::move(procedure); }
    // A watch on the control's messages that handles none of them: `seen`
    // gets each message before or after the control's procedure, for as long
    // as `watcher` lives. Once it is gone the watch passes messages straight
    // on, wherever other hooks put themselves meanwhile.
    enum class WatchAt { Before, After };
    void WatchMessages(std::weak_ptr<void> watcher, WatchAt at, std::function<void(const Message& m)> seen);

    // `freed` runs once when this object is destroyed, before its window
    // goes, for someone who keeps a pointer to it; one per key.
    void FreeNotification(const void* key, std::function<void()> freed);
    void RemoveFreeNotification(const void* key);

protected:
    Control();

    // The text the window itself holds: what the system shows.
    std::wstring WindowText() const;

    struct CreateParams {
        const wchar_t* className = nullptr;   // nullptr: the layer's own class
        DWORD style = 0;
        DWORD exStyle = 0;
    };
    // Creates the child window of this control inside `parent`.
    void CreateChild(Control& parent, const ControlSpec& init, const CreateParams& params);
    // Creates a top-level window of the layer's own class.
    void CreateTopLevel(const std::wstring& caption, DWORD style, DWORD exStyle, HWND owner,
                        const RECT& bounds);
    // Routes the messages of a window inside this control (a combo box's edit)
    // to this object as well.
    void AttachInnerWindow(HWND inner);

    virtual LRESULT WndProc(Message& m);
    // What the window does without us: the native control or DefWindowProc.
    LRESULT DefaultHandler(Message& m);
    // Sends a native control a message of ours about its data (rows, texts,
    // counts) straight to its own procedure, past our subclass, which has
    // nothing to do with such messages: each passage through the subclass
    // chain costs property look-ups, which filling a long list pays per call.
    // While OnMessage or a window procedure watches the control, the message
    // goes the usual way.
    LRESULT SendToNative(UINT msg, WPARAM wParam, LPARAM lParam) const;
    // A notification that the parent received from this control (WM_COMMAND,
    // WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*, WM_HSCROLL,
    // WM_VSCROLL); m is the parent's message. True when handled.
    virtual bool Reflect(Message& m);
    // Moves the window; a combo box adds its drop-down list's height.
    virtual void PlaceWindow(int left, int top, int width, int height);
    // The area the aligned children share (a panel leaves its bevel free).
    virtual RECT AlignArea();
    virtual void FontChanged() {}
    // A control's own key handling, after OnKeyDown/OnKeyPress and the form's
    // dialog keys; setting the key to 0 consumes it.
    virtual void KeyDown(WORD& /*key*/, ShiftState /*shift*/) {}
    virtual void KeyPress(wchar_t& /*key*/) {}
    // From now on the window gets the default handling only (see quiet_);
    // for a destructor whose derived parts are gone.
    void Quieten() { ++quiet_; }
    friend class Application;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The procedure put in front of a native control's own: every message
    // reaches the object through the layer's map, without a look-up of a
    // window property (a request to the window server under Wine).
    static LRESULT CALLBACK NativeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void Subclass(HWND hwnd);
    LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OwnHandling(Message& m);
    void Register(HWND hwnd);
    void Forget(HWND hwnd);
    bool ReflectToChild(Message& m);
    bool HandleKeyDown(Message& m);
    bool IsMenuKey(WORD key, ShiftState shift);
    bool ShowPopupMenu(const Message& m);
    bool HandleKeyPress(Message& m);
    void ApplyFont();
    void InheritFont(const Font& font);
    HBRUSH BackgroundBrush();
    bool TreeBusy() const;
    // Moves the focus out of this control before it is disabled or hidden.
    void PassFocusOn();
    std::vector<Control*> SiblingsInTabOrder() const;

    HWND handle_ = nullptr;
    bool native_ = false;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
    std::vector<HWND> innerWindows_;
    Align align_ = Align::None;
    int tabOrder_ = 0;
    bool tabStop_ = false;
    Font font_;
    bool parentFont_ = true;
    // Shared with the parent while both have the same font: a form's
    // controls use one font object.
    std::shared_ptr<FontHandle> fontHandle_;
    Color color_ = clBtnFace;
    BrushHandle brush_;
    int busy_ = 0;
    PopupMenu* popupMenu_ = nullptr;
    WindowProcedure windowProcedure_;
    std::vector<std::pair<const void*, std::function<void()>>> freeNotifications_;
    // While above 0 the window gets the default handling only: no handler, no
    // hook and no override runs. Set while the window itself or a child goes
    // away, when the derived parts of the objects involved may already be
    // destroyed.
    int quiet_ = 0;
};

} // namespace classlib
