// Results of modal forms and message dialogs. The values are the system's
// dialog command ids (IDOK, IDCANCEL, IDYES, ...), so a box's answer and a
// button's modal result compare directly.
#pragma once

namespace classlib {

enum ModalResultValue : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

} // namespace classlib
