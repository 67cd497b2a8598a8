// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/APropos.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "assets/Pictures.h"
#include "base/Exception.h"
#include "ui/FormBuilder.h"
#include "ui/MessageForm.h"
#include "ui/Placement.h"

namespace {

constexpr QSize ClientSize(384, 210);
constexpr TFontDesc BoxFont{11, false, clWindowText, 13};
// The middle line of the product name and the version, on which the maker
// line is centred.
constexpr int TextsMiddle = 164;

#define CONTROL(member) PRAVOLIN_CONTROL(TAboutBox, member)

// Places are from the top-left corner of the parent's client area: the box,
// or Panel1 for what lies inside it. Each text sizes itself to its text and
// keeps its left edge, or its middle when centred; beyond its wrap width it
// breaks at word boundaries and grows downward.
const TControlDesc<TAboutBox> Controls[] = {
    {.Kind = TKind::Bevel, CONTROL(Panel1), .Look = {.Place = {11, 8, 350, 153}}},
    {.Kind = TKind::Banner, CONTROL(ProgramIcon), .Parent = "Panel1",
     .Look = {.Place = {21, 8, 314, 43}, .Picture = BannerPicture,
              .Role = "Bandeau : Pravolin, calcul des pieds obliques"}},
    {.Kind = TKind::Caption, CONTROL(ProductName), .Parent = "Panel1",
     .Look = {.Place = {143, 64, 0, 0}, .Font = &BoxFont, .Text = "Pravolin", .Role = "Programme : Pravolin"}},
    {.Kind = TKind::Caption, CONTROL(Version), .Parent = "Panel1",
     .Look = {.Place = {138, 85, 0, 0}, .Font = &BoxFont, .Text = "Version 1.0", .Role = "Version du programme : 1.0"}},
    {.Kind = TKind::Caption, CONTROL(Copyright), .Parent = "Panel1",
     .Look = {.Place = {TextsMiddle, 106, 0, 0}, .Font = &BoxFont,
              .Text = "© Quellamor — licence GPL 3 ou ultérieure", .Centred = true}},
    {.Kind = TKind::Caption, CONTROL(Comments), .Parent = "Panel1",
     .Look = {.Place = {116, 128, 0, 0}, .Font = &BoxFont, .Text = "Auteur : Quellamor", .WrapWidth = 108}},
    {.Kind = TKind::Button, CONTROL(OKButton), .TabOrder = 0,
     .Look = {.Place = {159, 172, 75, 25}, .Text = "OK", .Default = true}, .ModalResult = mrOk},
};

#undef CONTROL

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, FixedDialogFrame) {
  setObjectName("AboutBox");
  setWindowTitle(QStringLiteral("A propos"));
  setFixedSize(ClientSize);
  setFont(MakeFont(BoxFont));

  TFormBuilder<TAboutBox> builder(*this, this);
  builder.MakeControls(Controls);
  builder.ChainTabOrder();
  builder.ConnectHandlers();
}

int TAboutBox::ShowModal() {
  if (isVisible() || !isEnabled())
    throw Exception("Impossible de rendre modale une fen\xEAtre visible");

  if (!Placed) {
    CenterOnScreen(this);
    Placed = true;
  }
  return ExecuteModal(this);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) return;  // no cancel button: Esc leaves the box open
  QDialog::keyPressEvent(event);
}
