#include "ui/APropos.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "base/Exception.h"
#include "ui/MessageForm.h"
#include "assets/Pictures.h"

namespace {

// The box as laid out at 96 pixels per inch; places are from the top-left
// corner of the parent's client area (the box, or Panel1 for what is inside it).
constexpr QSize TailleClient(384, 210);
constexpr QRect RectPanel1(11, 8, 350, 153);
constexpr QPoint PlaceProgramIcon(21, 8);
constexpr QRect RectOKButton(159, 172, 75, 25);

// The labels of Panel1. Each sizes itself to its text and keeps its left edge,
// or its middle when Centre is set; beyond LargeurRetour its text breaks at
// word boundaries and the label grows downward.
struct TLibelle {
  QLabel* TAboutBox::*Champ;
  const char* Nom;
  int X, Y;
  bool Centre;
  int LargeurRetour;
  const char* Texte;  // UTF-8
};
constexpr int SansRetour = QWIDGETSIZE_MAX;
constexpr int MilieuTextes = 164;  // the middle line of ProductName and Version as laid out
const TLibelle Libelles[] = {
    {&TAboutBox::ProductName, "ProductName", 143, 64, false, SansRetour, "Pravolin"},
    {&TAboutBox::Version, "Version", 138, 85, false, SansRetour, "Version 1.0"},
    {&TAboutBox::Copyright, "Copyright", MilieuTextes, 106, true, SansRetour,
     "\u00A9 Quellamor, tous droits r\u00E9serv\u00E9s"},
    {&TAboutBox::Comments, "Comments", 116, 128, false, 108, "Auteur : Quellamor"},
};

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, FixedDialogFrame) {
  setObjectName("AboutBox");
  setWindowTitle(QStringLiteral("A propos"));
  setFixedSize(TailleClient);
  QFont police(QStringLiteral("Liberation Sans"));  // the sans-serif face of the layout's 11 pixels
  police.setPixelSize(11);
  setFont(police);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(RectPanel1);
  // A lowered ring outside a raised one, one pixel each.
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName("ProgramIcon");
  const QImage banniere = BannerPicture();
  ProgramIcon->setGeometry(QRect(PlaceProgramIcon, banniere.size()));
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(QPixmap::fromImage(banniere));

  for (const TLibelle& d : Libelles) {
    auto* libelle = new QLabel(QString::fromUtf8(d.Texte), Panel1);
    libelle->setObjectName(d.Nom);
    libelle->setAutoFillBackground(true);
    libelle->setWordWrap(d.LargeurRetour != SansRetour);
    const QSize taille =
        libelle->fontMetrics()
            .boundingRect(QRect(0, 0, d.LargeurRetour, 0), Qt::TextWordWrap, libelle->text())
            .size();
    libelle->setGeometry(d.Centre ? d.X - taille.width() / 2 : d.X, d.Y, taille.width(), taille.height());
    this->*d.Champ = libelle;
  }

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(RectOKButton);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] { done(mrOk); });
}

int TAboutBox::ShowModal() {
  if (isVisible() || !isEnabled())
    throw Exception("Impossible de rendre modale une fen\xEAtre visible");

  if (!Place) {
    CenterOnScreen(this);
    Place = true;
  }
  return ExecuteModal(this);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) return;  // no cancel button: Esc leaves the box open
  QDialog::keyPressEvent(event);
}
