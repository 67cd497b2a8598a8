// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the maker's banner, the product, version, maker and author
// lines, and one OK button. Made once, hidden, and shown modally on request.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT

public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // Shows the box modally and returns mrOk from the OK button, mrCancel from
  // the close box or when the program ends meanwhile. Throws Exception when
  // the box is already showing.
  int ShowModal();

  // The controls, in their order of creation.
  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Copyright;
  QLabel* Comments;
  QPushButton* OKButton;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool Placed = false;  // centred at its first showing, left where the user puts it after that
};
