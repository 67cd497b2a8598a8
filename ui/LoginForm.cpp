// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LoginForm.h"

#include <QLabel>
#include <QPushButton>

#include <string.h>

#include "print/Printer.h"
#include "ui/Controls.h"
#include "ui/FormBuilder.h"
#include "ui/MessageForm.h"
#include "ui/Placement.h"

namespace {

constexpr QSize ClientSize(340, 152);
constexpr TFontDesc BoxFont{11, false, clWindowText, 13};
// Where the question's text wraps.
constexpr int MessageWidth = 316;

#define CONTROL(member) PRAVOLIN_CONTROL(TLoginForm, member)

// Places are from the top-left corner of the box's client area. The
// question names the printer once the box is made, and wraps downward.
const TControlDesc<TLoginForm> Controls[] = {
    {.Kind = TKind::Caption, CONTROL(Message),
     .Look = {.Place = {12, 12, 0, 0}, .Font = &BoxFont, .Text = "", .WrapWidth = MessageWidth}},
    {.Kind = TKind::Caption, CONTROL(UserLabel),
     .Look = {.Place = {12, 59, 0, 0}, .Font = &BoxFont, .Text = "&Nom d'utilisateur :"}},
    {.Kind = TKind::Edit, CONTROL(EditUser), .TabOrder = 0,
     .Look = {.Place = {140, 56, 188, 21}, .Role = "Nom d'utilisateur"}},
    {.Kind = TKind::Caption, CONTROL(PasswordLabel),
     .Look = {.Place = {12, 88, 0, 0}, .Font = &BoxFont, .Text = "&Mot de passe :"}},
    {.Kind = TKind::Edit, CONTROL(EditPassword), .TabOrder = 1,
     .Look = {.Place = {140, 85, 188, 21}, .Role = "Mot de passe", .Hidden = true}},
    {.Kind = TKind::Button, CONTROL(OKButton), .TabOrder = 2,
     .Look = {.Place = {172, 117, 75, 25}, .Text = "OK", .Default = true}, .ModalResult = mrOk},
    {.Kind = TKind::Button, CONTROL(CancelButton), .TabOrder = 3,
     .Look = {.Place = {253, 117, 75, 25}, .Text = "Annuler"}, .ModalResult = mrCancel},
};

#undef CONTROL

// Overwrites the characters of a text where they lie, in every text that
// shares them: the field's own among them.
void WipeShared(const QString& text) {
  explicit_bzero(const_cast<QChar*>(text.constData()), static_cast<std::size_t>(text.size()) * sizeof(QChar));
}

void WipeBytes(QByteArray& bytes) { explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size())); }

}  // namespace

TLoginForm::TLoginForm(const QString& where, bool again, QWidget* parent) : QDialog(parent, FixedDialogFrame) {
  setObjectName("LoginForm");
  setWindowTitle(QString::fromUtf8("Identification"));
  setFont(MakeFont(BoxFont));
  setWindowModality(Qt::ApplicationModal);

  TFormBuilder<TLoginForm> builder(*this, this);
  builder.MakeControls(Controls);
  builder.ChainTabOrder();
  builder.ConnectHandlers();

  // The question, then the box grown by what its text takes past one line.
  QString text = QString::fromUtf8("Le service d'impression demande qui imprime sur « %1 ».").arg(where);
  if (again) text = QString::fromUtf8("Nom d'utilisateur ou mot de passe refusé. ") + text;
  Message->setText(text);
  Message->setAccessibleName(text);
  const QSize needed = TextBlockSize(Message->font(), text, MessageWidth, BoxFont.LineHeight);
  Message->resize(needed);
  const int grown = std::max(0, needed.height() - BoxFont.LineHeight);
  for (QWidget* below : {static_cast<QWidget*>(UserLabel), static_cast<QWidget*>(EditUser),
                         static_cast<QWidget*>(PasswordLabel), static_cast<QWidget*>(EditPassword),
                         static_cast<QWidget*>(OKButton), static_cast<QWidget*>(CancelButton)})
    below->move(below->x(), below->y() + grown);
  setFixedSize(ClientSize + QSize(0, grown));
  UserLabel->setBuddy(EditUser);
  PasswordLabel->setBuddy(EditPassword);
  setAccessibleName(windowTitle());
  setAccessibleDescription(text);
}

TLoginForm::~TLoginForm() { Wipe(); }

bool TLoginForm::Ask(TLogin& login) {
  EditUser->setText(QString::fromUtf8(login.User));
  EditUser->selectAll();
  EditUser->setFocus();
  CenterOnScreen(this);
  const bool answered = ExecuteModal(this) == mrOk;
  if (answered) {
    QByteArray user = EditUser->text().toUtf8();
    QByteArray password = EditPassword->text().toUtf8();
    login.User.assign(user.constData(), static_cast<std::size_t>(user.size()));
    login.Password.assign(password.constData(), static_cast<std::size_t>(password.size()));
    WipeBytes(user);
    WipeBytes(password);
  }
  Wipe();
  return answered;
}

void TLoginForm::Wipe() {
  WipeShared(EditPassword->text());
  EditPassword->setText(QString());
}

bool AskLogin(const std::string& where, bool again, TLogin& login) {
  TLoginForm box(QString::fromUtf8(where), again, BoxOwner());
  return box.Ask(login);
}
