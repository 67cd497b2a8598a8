#include "MessageForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace {

// Spacing in pixels at 96 pixels per inch.
constexpr int Marge = 12;         // around the contents
constexpr int EcartIcone = 12;    // between the icon and the text
constexpr int EcartBoutons = 16;  // between the text and the row of buttons
constexpr int EcartEntreBoutons = 6;
constexpr QSize TailleBoutonMin(75, 23);

}  // namespace

QScreen* EcranDuProgramme() {
  if (const QWidget* active = QApplication::activeWindow()) return active->screen();
  return QGuiApplication::primaryScreen();
}

void CentrerSurEcran(QWidget* fenetre) {
  const QRect ecran = EcranDuProgramme()->geometry();
  // Until a window has been shown its frame is unknown; the active window's
  // frame, drawn by the same window manager, stands in for it.
  QMargins cadre = fenetre->windowHandle() ? fenetre->windowHandle()->frameMargins() : QMargins();
  const QWidget* active = QApplication::activeWindow();
  if (cadre.isNull() && active && active != fenetre) cadre = active->windowHandle()->frameMargins();
  const QSize taille = fenetre->size().grownBy(cadre);
  fenetre->move(ecran.x() + std::max(0, (ecran.width() - taille.width()) / 2),
                ecran.y() + std::max(0, (ecran.height() - taille.height()) / 2));
}

TMessageForm::TMessageForm(const QString& caption, const QString& text, TIcone icone,
                           std::initializer_list<TBouton> boutons, int resultatDefaut,
                           int resultatAnnulation)
    : QDialog(QApplication::activeWindow(), CadreFixe) {
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);

  auto* contenu = new QHBoxLayout;
  contenu->setSpacing(EcartIcone);
  if (icone != icAucune) {
    auto* image = new QLabel(this);
    image->setObjectName("Image");
    const int cote = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const auto pixmap = icone == icErreur ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    image->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(cote, cote));
    contenu->addWidget(image, 0, Qt::AlignTop);
  }
  auto* message = new QLabel(this);
  message->setObjectName("Message");
  message->setTextFormat(Qt::PlainText);  // shown as it stands, never read as markup
  message->setFont(QApplication::font("QMessageBoxLabel"));
  message->setText(text);
  message->setWordWrap(true);
  // Lines break at word boundaries where they would pass half the screen's width.
  const int largeurRetour = EcranDuProgramme()->geometry().width() / 2;
  message->setFixedSize(message->fontMetrics()
                            .boundingRect(QRect(0, 0, largeurRetour, 0), Qt::TextWordWrap, text)
                            .size());
  contenu->addWidget(message, 0, Qt::AlignVCenter);
  contenu->addStretch();

  auto* rangee = new QHBoxLayout;
  rangee->setSpacing(EcartEntreBoutons);
  rangee->addStretch();
  QSize tailleBouton = TailleBoutonMin;
  for (const TBouton& b : boutons) {
    auto* bouton = new QPushButton(b.Texte, this);
    bouton->setObjectName(b.Nom);
    connect(bouton, &QPushButton::clicked, this, [this, resultat = b.Resultat] { done(resultat); });
    if (b.Resultat == resultatDefaut) {
      bouton->setDefault(true);
      bouton->setFocus();
    }
    if (b.Resultat == resultatAnnulation) BoutonAnnulation = bouton;
    tailleBouton = tailleBouton.expandedTo(bouton->sizeHint());
    Boutons.append(bouton);
    rangee->addWidget(bouton);
  }
  for (QPushButton* bouton : Boutons) bouton->setFixedSize(tailleBouton);  // all of one width
  rangee->addStretch();

  auto* colonne = new QVBoxLayout(this);
  colonne->setSizeConstraint(QLayout::SetFixedSize);
  colonne->setContentsMargins(Marge, Marge, Marge, Marge);
  colonne->setSpacing(EcartBoutons);
  colonne->addLayout(contenu);
  colonne->addLayout(rangee);
  colonne->activate();
}

int ExecuterModal(QDialog* boite) {
  const QPointer<QWidget> fenetreActive = QApplication::activeWindow();
  int resultat = boite->exec();
  // Nothing set a result: the box was closed, or the program is ending and
  // left the box on the screen.
  if (resultat == 0) {
    boite->hide();
    resultat = mrCancel;
  }
  // Without a window manager to do it, nothing would give the activation back;
  // the window then puts the focus back on its own focused control.
  const QWidget* active = QApplication::activeWindow();
  if (fenetreActive && (!active || active == boite)) fenetreActive->activateWindow();
  return resultat;
}

int TMessageForm::ShowModal() {
  CentrerSurEcran(this);
  return ExecuterModal(this);
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    BoutonAnnulation->click();
    return;
  }
  // With Alt the button's own shortcut answers; the marked letter alone does too.
  if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    for (QPushButton* bouton : Boutons) {
      const QKeySequence lettre = QKeySequence::mnemonic(bouton->text());
      if (!lettre.isEmpty() && lettre[0].key() == event->key()) {
        bouton->click();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

int ShowMessage(const QString& caption, const QString& text) {
  TMessageForm box(caption, text, TMessageForm::icAucune, {{"OK", QStringLiteral("OK"), mrOk}}, mrOk,
                   mrOk);
  return box.ShowModal();
}

int ShowErrorMessage(const QString& caption, const QString& text) {
  TMessageForm box(caption, text, TMessageForm::icErreur, {{"OK", QStringLiteral("OK"), mrOk}}, mrOk,
                   mrOk);
  return box.ShowModal();
}

int AskYesNo(const QString& caption, const QString& text) {
  TMessageForm box(caption, text, TMessageForm::icInformation,
                   {{"Oui", QStringLiteral("&Oui"), mrYes}, {"Non", QStringLiteral("&Non"), mrNo}},
                   mrYes, mrNo);
  return box.ShowModal();
}
