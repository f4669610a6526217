#pragma once
// The standard message box: flags and results keep their Windows values. Buttons carry the object
// names btnOK, btnCancel, btnAbort, btnRetry, btnIgnore, btnYes, btnNo. Enter presses the default
// button; Esc and closing the box answer the cancel-like button (Cancel, else No, else OK).

#include "platform/win/MessageBoxFlags.h"

#include <QString>

class QFontMetrics;
class QWidget;

// Shows a modal box owned by Owner (may be null) and returns the ID of the answer.
int MessageBox(QWidget* Owner, const QString& Text, const QString& Caption, unsigned Flags);

// Text as much of it as a box lays out on one screen: lines wrapped at Width pixels, Height
// pixels in all; what is left off is marked by "…". The whole text when it fits.
QString ScreenfulText(const QString& Text, const QFontMetrics& Metrics, int Width, int Height);
