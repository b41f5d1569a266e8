#pragma once

#include <QFont>

class QLabel;
class QWidget;

// Shared look of the small fixed-layout windows. Their places and sizes are
// laid out for an 11-pixel sans font, so they use that font whatever the
// desktop's default is.
void UseToolWindowFont(QWidget* window);

// "Courier New" at 11 pixels; a monospaced stand-in where it is missing.
QFont FixedPitchFont();

// A label that shows its text literally: texts come from language files,
// which are outside input and never rich text.
QLabel* PlainLabel(QWidget* parent);
