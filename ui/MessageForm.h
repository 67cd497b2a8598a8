// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes: a small modal dialog with an optional icon,
// the text as given and a centred row of French buttons, each of which closes
// the box with its own result.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <initializer_list>

class QPushButton;

// Modal results, as the program's windows report them.
constexpr int mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7;

// The frame of the program's dialogs: fixed size, a title bar with its close box only.
constexpr Qt::WindowFlags FixedDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

class TMessageForm : public QDialog {
  Q_OBJECT

public:
  enum TIcon { icNone, icInformation, icError };
  struct TButtonDesc {
    const char* Name;  // object name
    QString Caption;  // caption; '&' marks the letter that answers with this button
    int Result;
  };

  // A new box for one message, owned by the main window. The default button
  // starts with the focus; Escape answers with the cancel button.
  TMessageForm(const QString& caption, const QString& text, TIcon icon,
               std::initializer_list<TButtonDesc> buttons, int defaultResult, int cancelResult);

  // Centres the box, runs it modally for the whole program and returns the
  // result of the button that closed it, or mrCancel for the close box or when
  // the program ends meanwhile.
  int ShowModal();
  // An error box, which screen readers announce as an alert.
  bool IsAlert() const { return Alert; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QList<QPushButton*> Buttons;
  QPushButton* CancelButton = nullptr;
  bool Alert;
};

// What the shell tells the boxes at start-up: the program's title, which
// captions the plain box and the error box, and its main window, which owns
// every box, so that window managers keep each box with it. Before there is
// a main window (and after it is gone) a box belongs to the active window of
// the program, if any.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
void SetMainWindow(QWidget* window);
// The window that owns a box opened now.
QWidget* BoxOwner();

// Runs a dialog modally for the whole program and returns the result its
// buttons set, or mrCancel when it was closed from its title bar (or Alt+F4)
// or the program began to end meanwhile. Afterwards the window that was active
// before is active again, with the focus on the control that held it.
int ExecuteModal(QDialog* dialog);

// The plain box: no icon, one "OK" that is both default and cancel button.
int ShowMessage(const QString& caption, const QString& text);
// The error box: the stop icon and one "OK".
int ShowErrorMessage(const QString& caption, const QString& text);
// The question box: the information icon, "&Oui" (mrYes, default) and
// "&Non" (mrNo, cancel).
int AskYesNo(const QString& caption, const QString& text);
