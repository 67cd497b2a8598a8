// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FormBuilder.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include "assets/Faces.h"
#include "assets/Pictures.h"

QFont MakeFont(const TFontDesc& desc) {
  // The strikes are drawn one device pixel a layout pixel. On a denser screen
  // (150 %, 200 %) Qt would draw them at that size, small and spread out, so
  // the text there is Liberation Sans, whose metrics the layouts follow and
  // which scales.
  QFont font;
  if (qGuiApp->devicePixelRatio() <= 1.0) {
    AddProgramFaces();
    font.setFamily(ProgramFamily);
  } else {
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setHintingPreference(QFont::PreferFullHinting);
  }
  font.setPixelSize(desc.PixelHeight);
  font.setBold(desc.Bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

namespace {

QWidget* MakeImage(const TControlLook& look, QWidget* parent) {
  auto* image = new TImage(parent);
  image->SetPicture(look.Picture);
  image->setAccessibleName(QString::fromUtf8(look.Role));
  image->setGeometry(look.Place);
  return image;
}

// A label's row must name a font: it is dereferenced for the line height, the face and the colour,
// though null is allowed in TControlLook.
QWidget* MakeLabel(const TControlLook& look, QWidget* parent) {
  auto* label = new TLabel(parent, look.Alignment, look.Font->LineHeight);
  label->setFont(MakeFont(*look.Font));
  label->SetColor(look.Color);
  label->SetFontColor(look.Font->Color);
  label->setGeometry(look.Place);
  // Blank columns keep the first column of the text clear of what lies at the
  // label's left, such as the angle field beside the degree sign.
  label->setIndent(look.Indent);
  label->SetCaption(QString::fromUtf8(look.Text));
  // The test is on the pointer, not the text: "97°" has the unit "" and still counts as a figure,
  // while the lone degree sign has a null unit and gets its role as a description.
  if (look.Unit)
    label->SetFigure(QString::fromUtf8(look.Role), QString::fromUtf8(look.Unit));
  else
    label->setAccessibleDescription(QString::fromUtf8(look.Role));
  return label;
}

QWidget* MakePanel(const TControlLook& look, QWidget* parent) {
  auto* panel = new TPanel(parent);
  panel->setGeometry(look.Place);
  if (look.AlignTop) panel->AlignTop();
  return panel;
}

QWidget* MakeEdit(const TControlLook& look, QWidget* parent) {
  auto* edit = new TEdit(parent);
  edit->SetColor(look.Color);
  edit->setText(QString::fromUtf8(look.Text));
  if (look.Hidden) edit->setEchoMode(QLineEdit::Password);
  edit->setAccessibleName(QString::fromUtf8(look.Role));
  edit->setGeometry(look.Place);
  return edit;
}

QWidget* MakeSpeedButton(const TControlLook& look, QWidget* parent) {
  auto* button = new TSpeedButton(parent);
  button->SetGlyph(look.Picture);
  button->SetHint(QString::fromUtf8(look.Hint));
  // The shortcut clicks the button while its window is the active one, so
  // never while a modal box is up.
  button->setShortcut(QKeySequence::fromString(QString::fromLatin1(look.Shortcut), QKeySequence::PortableText));
  button->setGeometry(look.Place);
  return button;
}

QWidget* MakeBitBtn(const TControlLook& look, QWidget* parent) {
  auto* button = new TBitBtn(parent, bkClose, look.Picture);
  button->setGeometry(look.Place);
  return button;
}

// The caption and items come from the look; the font is dereferenced for its line height, so it
// must not be null.
QWidget* MakeRadioGroup(const TControlLook& look, QWidget* parent) {
  QStringList items;
  for (const char* item : look.Items) items << QString::fromUtf8(item);
  auto* group = new TRadioGroup(parent, QString::fromUtf8(look.Text), items, look.Font->LineHeight);
  group->SetBounds(look.Place);
  // Chosen before ConnectHandlers runs, so this first selection calls no OnClick handler.
  group->SetItemIndex(0);
  return group;
}

QWidget* MakeBevel(const TControlLook& look, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setGeometry(look.Place);
  // A lowered ring outside a raised one, one pixel each.
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setLineWidth(1);
  frame->setMidLineWidth(0);
  return frame;
}

QWidget* MakeBanner(const TControlLook& look, QWidget* parent) {
  auto* banner = new TBanner(parent, look.Picture);
  banner->setAccessibleName(QString::fromUtf8(look.Role));
  banner->setGeometry(look.Place);
  return banner;
}

QWidget* MakeCaption(const TControlLook& look, QWidget* parent) {
  auto* caption = new QLabel(QString::fromUtf8(look.Text), parent);
  // Screen readers pass over a dialog's texts of fewer than three words: a
  // short caption tells them what it is.
  caption->setAccessibleName(QString::fromUtf8(look.Role));
  caption->setAutoFillBackground(true);
  caption->setFont(MakeFont(*look.Font));
  caption->setWordWrap(look.WrapWidth != 0);
  const int wrapWidth = look.WrapWidth != 0 ? look.WrapWidth : QWIDGETSIZE_MAX;
  const QSize size = TextBlockSize(caption->font(), caption->text(), wrapWidth, look.Font->LineHeight);
  const int left = look.Centred ? look.Place.x() - size.width() / 2 : look.Place.x();
  caption->setGeometry(left, look.Place.y(), size.width(), size.height());
  return caption;
}

QWidget* MakeButton(const TControlLook& look, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(look.Text), parent);
  button->setGeometry(look.Place);
  // The default button answers Enter in its dialog.
  button->setDefault(look.Default);
  return button;
}

}  // namespace

QWidget* MakeControl(TKind kind, const TControlLook& look, QWidget* parent) {
  switch (kind) {
    case TKind::Image: return MakeImage(look, parent);
    case TKind::Label: return MakeLabel(look, parent);
    case TKind::Panel: return MakePanel(look, parent);
    case TKind::Edit: return MakeEdit(look, parent);
    case TKind::SpeedButton: return MakeSpeedButton(look, parent);
    case TKind::BitBtn: return MakeBitBtn(look, parent);
    case TKind::RadioGroup: return MakeRadioGroup(look, parent);
    case TKind::Bevel: return MakeBevel(look, parent);
    case TKind::Banner: return MakeBanner(look, parent);
    case TKind::Caption: return MakeCaption(look, parent);
    case TKind::Button: return MakeButton(look, parent);
  }
  // Reached only by a value outside the enumerators listed above; a new kind needs its own case.
  // \xF4 is the Latin-1 byte for ô, and the escape ends at the l, which is no hex digit.
  throw Exception("Sorte de contr\xF4le inconnue");
}
