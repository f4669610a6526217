#pragma once
// The standard message box: flags and results keep their Windows values. Buttons carry the object
// names btnOK, btnCancel, btnAbort, btnRetry, btnIgnore, btnYes, btnNo. Enter presses the default
// button; Esc and closing the box answer the cancel-like button (Cancel, else No, else OK).

#include "platform/win/MessageBoxFlags.h"

#include <QString>

class QWidget;

// Shows a modal box owned by Owner (may be null) and returns the ID of the answer.
int MessageBox(QWidget* Owner, const QString& Text, const QString& Caption, unsigned Flags);
