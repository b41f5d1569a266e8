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

// Sets a fixed-size label's text so that it shows whole: a text wider than
// the label is drawn in a smaller font, down to 8 pixels, and only then cut
// with an ellipsis (the whole text then becomes the label's hint).
void SetFittingText(QLabel* label, const QString& text);
// The whole text of such a label, also when it is shown cut.
QString FullText(const QLabel* label);

// Moves a window so that its frame is centred on the owner's frame; on the
// screen when there is no visible owner. Call it before the window is shown
// (from its show event), so it appears in its place.
void CentreOn(QWidget* window, const QWidget* owner);
// The same for a large window at its first showing: made smaller where the
// screen is smaller, so all of it can be seen and reached.
void FitAndCentreOn(QWidget* window, const QWidget* owner);
