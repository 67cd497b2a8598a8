// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers meet in the program's windows where Qt's own
// accessible interfaces fail them: the entry fields' text (Qt 6.4 loops for
// good when asked for the word or the sentence at the end of a line edit's
// text, and gives its attributes as empty runs, so that readers cut the value
// short), the mode items (named by their group instead of their text) and
// the group (named again with each item as a panel), the main window's
// frame, the error box's alert role, and a notification that speaks what a
// calculation found.
#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

// Installs the program's accessible interfaces; it does so once per run,
// before the windows that need them are read.
void InstallAccessibleInterfaces();

// A figure's text that holds a value, not a caption that stands for none yet
// ("Calcul", "???").
bool IsFigureValue(const QString& text);

// A figure as it is said: what it measures, its value and, after a value, its
// unit in words ("mm" or "°", or a degree sign ending the value).
QString SpokenFigure(const QString& measure, QString value, QString unit);

// Where, in a single-line text, the item of a kind at, before or after an
// offset lies: a grapheme, a word or the gap between two words, a sentence,
// or the whole line. At the end of the text the item at the offset is the last
// one, except for a character, which is then none. No item gives an empty
// span: at the offset's side of the text, or -1 for an offset outside it.
struct TTextSpan {
  int Start;
  int End;
};
enum class TTextSide { At, Before, After };
TTextSpan TextItem(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TTextSide side);

// An object without size that screen readers meet as a notification: each
// announcement shows it again, which readers speak at once whatever holds the
// focus.
class TAnnouncement : public QWidget {
  Q_OBJECT

public:
  explicit TAnnouncement(QWidget* parent);
  void Announce(const QString& text);
};
