#pragma once
// Forms whose position is "the middle of the screen".

class QWidget;

// Moves the form, frame included, to the centre of the primary screen.
void CentreOnScreen(QWidget* Form);
