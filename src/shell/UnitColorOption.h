#pragma once
// The colour scheme of section ColorOption in "Vornaskpos.ini", and the close-notice switch.

#include <QString>

#include <array>
#include <optional>

class QWidget;

// The base form sends its close notice to the host only while this is true.
constexpr bool NotifyHostOnClose = true;

// Colours in the Windows order $00BBGGRR.
using TColorOption = std::array<int, 5>;
enum TColorOptionIndex { ColorStyle = 0, BackColor = 1, LineColor = 2, TitleColor = 3, MenuColor = 4 };

// Reads the five keys (style default "1"); a value that is no integer raises std::invalid_argument.
void ReadColorOption(TColorOption& Colors);

// Recolours a dialog from the scheme when colorstyle (default "0" here) is not 0: the form, and
// the shapes, list views, labels and flat buttons it holds, matched by their exact class.
void ApplyColorOption(QWidget* Form);

// The integer of a colour text as the class library converts it (decimal or $hex); raises
// std::invalid_argument when the text is none.
int ColorTextToInt(const QString& Text);
// The same conversion; nothing when the text is no integer.
std::optional<int> ColorTextValue(const QString& Text);
