// The run-option group of the editor window: how the runner window behaves
// when the batch file runs. The controls show the document's RunOptions; a
// change by the user is stored at once and marks the document changed. The
// option Hide is allowed only while nothing else needs the runner window.
#include "kovrin/editor/KovrinConfig.h"

#include <string>
#include <utility>

namespace KovrinConfig {

using namespace classlib;

// Builds the run-option group docked at the window's bottom and connects each control to its
// handler. The handlers check showingOptions_, so showing a document through ShowRunOptions is not
// taken for an edit.
void TKovrinConfigForm::CreateRunOptions()
{
    RunOpt.Create(*this, {.height = 150, .align = Align::Bottom, .text = L"[実行時オプション(&G)]"});
    CHKMostTop.Create(RunOpt, {.left = 10, .top = 30, .width = 200, .height = 20, .text = L"常に手前に表示(&H)"});
    CHKPause.Create(RunOpt, {.left = 10, .top = 75, .width = 200, .height = 20, .text = L"一時停止状態で起動(&I)"});
    ChkWaitMin.Create(RunOpt,
                      {.left = 10, .top = 120, .width = 200, .height = 20, .text = L"終了待ちの時は最小化(&J)"});
    CHKMin.Create(RunOpt, {.left = 240, .top = 30, .width = 165, .height = 20, .text = L"最小化(&K)"});
    ChkHide.Create(RunOpt, {.left = 240, .top = 75, .width = 165, .height = 20, .text = L"非表示(&L)"});
    ChkConfirm.Create(RunOpt, {.left = 240, .top = 120, .width = 165, .height = 20, .text = L"起動前に確認(&M)"});
    LabelPos.Create(RunOpt, {.left = 430, .top = 30, .width = 135, .height = 20, .text = L"実行時の位置(&N)"});
    // A drop-down list accepts no typed text. The chosen item's index is what ComboBoxPosChange
    // stores as the document's Position, so the order of the six items below gives that value its
    // meaning.
    ComboBoxPos.Create(RunOpt, {.left = 570, .top = 25, .width = 100, .height = 20}, ComboStyle::DropDownList);
    ComboBoxPos.SetColor(clBtnFace);
    for (const wchar_t* item : {L"指定無し", L"中央", L"左上", L"右上", L"左下", L"右下"})
        ComboBoxPos.AddItem(item);
    LabelSpeed.Create(RunOpt, {.left = 430, .top = 75, .width = 135, .height = 20, .text = L"実行速度[ms](&O)"});
    // Alt and the marked letter lead to the field each label names.
    for (Label* label : {&LabelPos, &LabelSpeed}) {
        label->SetShowAccelChar(true);
        label->SetVerticalCentre(true);
    }
    LabelPos.FocusControl = &ComboBoxPos;
    TXTSpeed.Create(RunOpt, {.left = 575, .top = 70, .width = 50, .height = 21});
    // The text is read only because the speed changes only through UDSpeed, and StoreSpeed reads
    // the up-down's position, never this text.
    TXTSpeed.SetReadOnly(true);
    TXTSpeed.SetColor(clBtnFace);
    TXTSpeed.SetComma(false);
    TXTSpeed.SetMinus(false);
    TXTSpeed.SetIntegerLength(4);
    TXTSpeed.SetErrorBeep(false);
    TXTSpeed.SetText(L"0");
    // Runs from 0 to 9000 in steps of 100 and wraps past either end. The integer length of four
    // digits holds the largest value, and 300 is the speed ClearBatch gives a new document.
    UDSpeed.Create(RunOpt, {.left = 625, .top = 70, .width = 35, .height = 21, .min = 0, .max = 9000,
                            .position = 300, .increment = 100, .wrap = true, .thousands = false});
    UDSpeed.SetBuddy(TXTSpeed.Handle());
    LabelSpeed.FocusControl = &TXTSpeed;
    // The tray box starts left of the column above it: at 575 its caption
    // would run past the group's right edge, through its marked letter.
    CHKPriHi.Create(RunOpt, {.left = 430, .top = 120, .width = 115, .height = 20, .text = L"優先度高(&P)"});
    CHKTray.Create(RunOpt,
                   {.left = 550, .top = 120, .width = 180, .height = 17, .text = L"最小化時はタスクトレイ(&Q)"});

    // Each option box stores its own option when clicked.
    using ClickHandler = void (TKovrinConfigForm::*)();
    const std::pair<CheckBox*, ClickHandler> optionClicks[] = {
        {&CHKMostTop, &TKovrinConfigForm::CHKMostTopClick}, {&CHKPause, &TKovrinConfigForm::CHKPauseClick},
        {&ChkWaitMin, &TKovrinConfigForm::ChkWaitMinClick}, {&CHKMin, &TKovrinConfigForm::CHKMinClick},
        {&ChkHide, &TKovrinConfigForm::ChkHideClick},       {&ChkConfirm, &TKovrinConfigForm::ChkConfirmClick},
        {&CHKPriHi, &TKovrinConfigForm::CHKPriHiClick},     {&CHKTray, &TKovrinConfigForm::CHKTrayClick},
    };
    for (const auto& [box, handler] : optionClicks)
        box->OnClick = [this, handler] { (this->*handler)(); };
    ComboBoxPos.OnChange = [this] { ComboBoxPosChange(); };
    UDSpeed.OnClick = [this](UDBtnType button) { UDSpeedClick(button); };
}

void TKovrinConfigForm::SetRunOptionHints()
{
    Hints.SetHint(CHKMostTop, L"実行ウィンドウを常に最前面に表示します。");
    Hints.SetHint(CHKPause, L"実行ウィンドウを連続起動待機状態で起動します。\r\n"
                            L"(再開ボタンが押されるまでプログラムを起動しません。)");
    Hints.SetHint(ChkWaitMin, L"終了待ちに設定されているプログラムが終了するまで実行ウィンドウを最小化します。");
    Hints.SetHint(CHKMin, L"実行ウィンドウを最小化して起動します。");
    Hints.SetHint(ChkHide, L"実行ウィンドウを表示しないで起動します。\r\n"
                           L"（起動前に確認以外のオプションが設定されていない\r\n"
                           L"\u3000および、登録されているプログラムに起動確認が設定されていない場合のみ有効です。)");
    Hints.SetHint(ChkConfirm, L"Kovrin実行ファイルを起動前に確認ダイアログを表示し\r\n"
                              L"[はい]を押すと起動し[いいえ]を押すと終了します。");
    for (Control* c : std::initializer_list<Control*>{&LabelPos, &ComboBoxPos})
        Hints.SetHint(*c, L"実行ウィンドウの位置を指定します。");
    for (Control* c : std::initializer_list<Control*>{&LabelSpeed, &TXTSpeed, &UDSpeed})
        Hints.SetHint(*c, L"プログラム起動前の遅延時間です。");
    Hints.SetHint(CHKPriHi, L"優先度を高にします。");
    Hints.SetHint(CHKTray, L"最小化の時にタスクトレイに表示します。");
}

// Disabled by ShowRunOptions and ChkHideClick while the stored Hide is on. ChkConfirm, CHKPriHi
// and the speed controls stay usable, because Hide does not depend on them.
void TKovrinConfigForm::SetLockedGroupEnabled(bool enabled)
{
    for (Control* c : std::initializer_list<Control*>{&CHKMostTop, &CHKPause, &ChkWaitMin, &CHKMin, &LabelPos,
                                                      &ComboBoxPos, &CHKTray})
        c->SetEnabled(enabled);
}

void TKovrinConfigForm::ShowRunOptions()
{
    const ME::RunOptions& run = ME::Document.RunOptions;
    {
        // Showing a document is no edit: the controls' change events stay
        // quiet until every control shows the new document.
        showingOptions_ = true;
        // The destructor clears the flag even if a setter raises, so later clicks are not ignored.
        struct Quiet {
            bool& flag;
            ~Quiet() { flag = false; }
        } quiet{showingOptions_};
        CHKMostTop.SetChecked(run.MostTop);
        CHKPause.SetChecked(run.Pause);
        ChkHide.SetChecked(run.Hide);
        ChkConfirm.SetChecked(run.Confirm);
        ChkWaitMin.SetChecked(run.WaitMin);
        CHKMin.SetChecked(run.Min);
        CHKPriHi.SetChecked(run.PriHi);
        CHKTray.SetChecked(run.Tray);
        UDSpeed.SetPosition(run.Speed);
        TXTSpeed.SetText(std::to_wstring(UDSpeed.Position()));
        // A position outside the list shows no item: with six items, a Position of 7 sets index
        // -1, while the document keeps 7 until the user picks an item.
        ComboBoxPos.SetItemIndex(run.Position >= 0 && run.Position < ComboBoxPos.ItemCount() ? run.Position : -1);
    }
    // Runs after the quiet block. It may untick Hide and rewrite the stored Hide without setting
    // FModify, and the locked group then follows the stored Hide.
    UpdateHideOption();
    SetLockedGroupEnabled(!ME::Document.RunOptions.Hide);
}

void TKovrinConfigForm::StoreSpeed()
{
    ME::Document.RunOptions.Speed = UDSpeed.Position();
}

// Hide is allowed only while no enabled entry has StartWait and none of Pause, MostTop, WaitMin,
// Min or Tray is set. The stored Hide equals the box's tick only while the box is enabled. For
// example, with Hide on, ticking Min disables the box and stores false, but the tick stays, so
// unticking Min enables the box and stores true again.
void TKovrinConfigForm::UpdateHideOption()
{
    ME::BatchDocument& doc = ME::Document;
    bool w = false;
    for (int n = 1; n <= doc.EntryCount; ++n)
        w = w || (doc.Entry(n).Enabled && doc.Entry(n).StartWait);
    // An entry that asks before its start needs the runner window.
    if (w)
        ChkHide.SetChecked(false);
    const ME::RunOptions& run = doc.RunOptions;
    ChkHide.SetEnabled(!(w || run.Pause || run.MostTop || run.WaitMin || run.Min || run.Tray));
    doc.RunOptions.Hide = ChkHide.Checked() && ChkHide.Enabled();
}

// Stores the box's state into the option the member pointer names, and marks the document changed
// only when the value differs. When affectsHide is true it then checks Hide again, because this
// option can rule Hide out.
void TKovrinConfigForm::OptionClick(CheckBox& box, bool ME::RunOptions::*option, bool affectsHide)
{
    if (showingOptions_)
        return;
    ME::RunOptions& run = ME::Document.RunOptions;
    if (box.Checked() != run.*option)
        FModify = true;
    run.*option = box.Checked();
    if (affectsHide)
        UpdateHideOption();
}

// The flag is true for the five options in UpdateHideOption's rule and false for Confirm and
// PriHi, which Hide does not depend on.
void TKovrinConfigForm::CHKMostTopClick() { OptionClick(CHKMostTop, &ME::RunOptions::MostTop, true); }
void TKovrinConfigForm::CHKPauseClick() { OptionClick(CHKPause, &ME::RunOptions::Pause, true); }
void TKovrinConfigForm::ChkWaitMinClick() { OptionClick(ChkWaitMin, &ME::RunOptions::WaitMin, true); }
void TKovrinConfigForm::CHKMinClick() { OptionClick(CHKMin, &ME::RunOptions::Min, true); }
void TKovrinConfigForm::CHKTrayClick() { OptionClick(CHKTray, &ME::RunOptions::Tray, true); }
void TKovrinConfigForm::ChkConfirmClick() { OptionClick(ChkConfirm, &ME::RunOptions::Confirm, false); }
void TKovrinConfigForm::CHKPriHiClick() { OptionClick(CHKPriHi, &ME::RunOptions::PriHi, false); }

void TKovrinConfigForm::ChkHideClick()
{
    if (showingOptions_)
        return;
    ME::RunOptions& run = ME::Document.RunOptions;
    if (ChkHide.Checked() != run.Hide)
        FModify = true;
    // A disabled box stores false, whatever its tick.
    run.Hide = ChkHide.Checked() && ChkHide.Enabled();
    UpdateHideOption();
    // Locks or frees the controls that Hide rules out.
    SetLockedGroupEnabled(!ME::Document.RunOptions.Hide);
}

void TKovrinConfigForm::ComboBoxPosChange()
{
    if (showingOptions_)
        return;
    ME::Document.RunOptions.Position = ComboBoxPos.ItemIndex();
    // Set without comparing against the old value.
    FModify = true;
}

// Updates only the shown text. The document's Speed is written by StoreSpeed, which save, save as
// and run call before they write the file.
void TKovrinConfigForm::UDSpeedClick(UDBtnType)
{
    TXTSpeed.SetText(std::to_wstring(UDSpeed.Position()));
    FModify = true;
}

} // namespace KovrinConfig
