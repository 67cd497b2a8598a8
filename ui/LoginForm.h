// SPDX-License-Identifier: GPL-3.0-or-later
// The box that asks who prints when the print server wants to know: the
// user name, offered as the login name, the password, hidden, and OK or
// Annuler. Made for one question and gone after it.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TEdit;
struct TLogin;

class TLoginForm : public QDialog {
  Q_OBJECT

public:
  // The question for `where`, the printer or the print server; `again`
  // after a refused answer.
  TLoginForm(const QString& where, bool again, QWidget* parent);
  ~TLoginForm() override;

  // Shows the box modally over the program's windows, the user name in
  // login.User (UTF-8) offered and selected. True with the answer in login
  // after OK or Enter; false after Annuler, Esc or the close box. The fields
  // are wiped either way.
  bool Ask(TLogin& login);

  // The controls, in their order of creation.
  QLabel* Message;
  QLabel* UserLabel;
  TEdit* EditUser;
  QLabel* PasswordLabel;
  TEdit* EditPassword;
  QPushButton* OKButton;
  QPushButton* CancelButton;

private:
  void Wipe();
};

// The program's answer to the scheduler asking who prints: the box over the
// main window.
bool AskLogin(const std::string& where, bool again, TLogin& login);
