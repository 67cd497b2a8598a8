// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes and the About box, driven offscreen through the keyboard
// and the window's close operation as a user would drive them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "calc/Exceptions.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TextInk.h"
#include "ui/APropos.h"
#include "ui/FormBuilder.h"
#include "ui/MessageForm.h"

namespace {

// Opens a modal box with `ouvrir` and, once the box is up and active, drives
// it with `conduire`; returns what `ouvrir` returned. Exactly one box must
// show; one that the test fails to close is closed after a while with -1, so
// that the test fails rather than hangs.
int Conduire(const std::function<int()>& ouvrir, const TBoxAnswer& conduire) {
  TModalAnswerer answerer({conduire});
  const int resultat = ouvrir();
  EXPECT_EQ(answerer.Seen().size(), 1) << answerer.Texts().toStdString();
  return resultat;
}

struct TTouche {
  Qt::Key Touche;
  Qt::KeyboardModifiers Modificateurs = Qt::NoModifier;
};

// Types each key into the focused control; every key but the last must leave
// the box open.
TBoxAnswer Taper(std::vector<TTouche> touches) {
  return [touches](QWidget* box) {
    for (size_t i = 0; i < touches.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), touches[i].Touche, touches[i].Modificateurs);
      if (i + 1 < touches.size() && !box->isVisible()) {
        ADD_FAILURE() << "closed by key " << i;
        return;
      }
    }
  };
}

const TBoxAnswer FermerParLaBarreDeTitre = [](QWidget* box) { box->close(); };

// The place a centred window of this outer size takes on the screen.
QPoint Centre(QSize taille) {
  const QRect ecran = QGuiApplication::primaryScreen()->geometry();
  return {(ecran.width() - taille.width()) / 2, (ecran.height() - taille.height()) / 2};
}

// A stand-in for the main window: two fields and a button, active, the
// keyboard focus in the second field.
class WithMainWindow : public testing::Test {
protected:
  WithMainWindow() {
    auto* disposition = new QVBoxLayout(&Fenetre);
    disposition->addWidget(Premier);
    disposition->addWidget(Second);
    disposition->addWidget(Bouton);
    Fenetre.show();
    Fenetre.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Fenetre));
    Second->setFocus();
  }

  // The window is active again, with the focus where it was.
  bool ReactiveeAvecSonFocus() {
    return QTest::qWaitFor([this] { return QApplication::activeWindow() == &Fenetre; }) &&
           QApplication::focusWidget() == Second;
  }

  // A click that goes through the windowing system, as the user's would.
  void CliquerLeBouton() {
    QTest::mouseClick(Fenetre.windowHandle(), Qt::LeftButton, {},
                      Bouton->mapTo(&Fenetre, Bouton->rect().center()));
  }

  QWidget Fenetre;
  QLineEdit* Premier = new QLineEdit;
  QLineEdit* Second = new QLineEdit;
  QPushButton* Bouton = new QPushButton("Calculer");
};

QList<QPushButton*> BoutonsDe(QWidget* box) {
  QList<QPushButton*> boutons = box->findChildren<QPushButton*>();
  std::sort(boutons.begin(), boutons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  return boutons;
}

QImage ImageDe(QWidget* box) {
  const auto* image = box->findChild<QLabel*>("Image");
  return image ? image->pixmap().toImage() : QImage();
}

QImage IconeDuStyle(QStyle::StandardPixmap icone) {
  const int cote = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  return QApplication::style()->standardIcon(icone).pixmap(cote, cote).toImage();
}

// --- The message boxes -------------------------------------------------------

TEST(MessageBoxes, KeysAndCloseBoxGiveTheirResults) {
  const auto plain = [] { return ShowMessage("Pravolin", "Valeurs saisies incorrectes"); };
  const auto error = [] { return ShowErrorMessage("Pravolin", "Division par z\u00E9ro."); };
  const auto question = [] { return AskYesNo("Information", "Impression de la fen\u00EAtre"); };
  const struct {
    const char* cas;
    std::function<int()> ouvrir;
    TBoxAnswer conduite;
    int attendu;
  } cas[] = {
      {"plain Return", plain, Taper({{Qt::Key_Return}}), mrOk},
      {"plain keypad Enter", plain, Taper({{Qt::Key_Enter, Qt::KeypadModifier}}), mrOk},
      {"plain Escape", plain, Taper({{Qt::Key_Escape}}), mrOk},
      {"plain Space", plain, Taper({{Qt::Key_Space}}), mrOk},
      {"plain F1 then Return", plain, Taper({{Qt::Key_F1}, {Qt::Key_Return}}), mrOk},
      {"plain close box", plain, FermerParLaBarreDeTitre, mrCancel},
      {"error Return", error, Taper({{Qt::Key_Return}}), mrOk},
      {"error Escape", error, Taper({{Qt::Key_Escape}}), mrOk},
      {"error close box", error, FermerParLaBarreDeTitre, mrCancel},
      {"question Return", question, Taper({{Qt::Key_Return}}), mrYes},
      {"question Space", question, Taper({{Qt::Key_Space}}), mrYes},
      {"question Escape", question, Taper({{Qt::Key_Escape}}), mrNo},
      {"question O", question, Taper({{Qt::Key_O}}), mrYes},
      {"question N", question, Taper({{Qt::Key_N}}), mrNo},
      {"question Alt+O", question, Taper({{Qt::Key_O, Qt::AltModifier}}), mrYes},
      {"question Alt+N", question, Taper({{Qt::Key_N, Qt::AltModifier}}), mrNo},
      {"question Tab Return", question, Taper({{Qt::Key_Tab}, {Qt::Key_Return}}), mrNo},
      {"question Tab Space", question, Taper({{Qt::Key_Tab}, {Qt::Key_Space}}), mrNo},
      {"question Tab Tab Return", question, Taper({{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Return}}), mrYes},
      {"question Tab Escape", question, Taper({{Qt::Key_Tab}, {Qt::Key_Escape}}), mrNo},
      {"question F1 then N", question, Taper({{Qt::Key_F1}, {Qt::Key_N}}), mrNo},
      {"question letter X then O", question, Taper({{Qt::Key_X}, {Qt::Key_O}}), mrYes},
      {"question close box", question, FermerParLaBarreDeTitre, mrCancel},
  };
  for (const auto& c : cas) EXPECT_EQ(Conduire(c.ouvrir, c.conduite), c.attendu) << c.cas;
}

TEST_F(WithMainWindow, PlainBoxShowsCaptionAndTextAsTheyStand) {
  // Markup, an ampersand and a line break must all reach the user as typed.
  const QString texte = "<b>Valeurs</b> saisies & incorrectes\n1 < 2";
  QSignalSpy clics(Bouton, &QPushButton::clicked);
  Conduire([&] { return ShowMessage("Pravolin", texte); },
           [&](QWidget* box) {
             EXPECT_EQ(box->windowTitle(), "Pravolin");
             const auto* message = box->findChild<QLabel*>("Message");
             ASSERT_NE(message, nullptr);
             EXPECT_EQ(message->text(), texte);
             EXPECT_EQ(message->textFormat(), Qt::PlainText);
             EXPECT_EQ(message->height(), 2 * message->fontMetrics().height());
             EXPECT_EQ(box->findChild<QLabel*>("Image"), nullptr);

             const auto boutons = BoutonsDe(box);
             ASSERT_EQ(boutons.size(), 1);
             EXPECT_EQ(boutons[0]->text(), "OK");
             EXPECT_TRUE(boutons[0]->isDefault());
             EXPECT_TRUE(boutons[0]->hasFocus());

             EXPECT_EQ(box->minimumSize(), box->maximumSize());
             const Qt::WindowFlags cadre = box->windowFlags();
             EXPECT_TRUE(cadre & Qt::WindowCloseButtonHint);
             EXPECT_FALSE(cadre & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                   Qt::WindowContextHelpButtonHint));
             EXPECT_EQ(box->parentWidget(), &Fenetre);  // no desktop entry of its own
             EXPECT_EQ(box->frameGeometry().topLeft(), Centre(box->frameGeometry().size()));

             EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
             CliquerLeBouton();
             EXPECT_EQ(clics.count(), 0);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
           });
  // A new box for each message: none is left behind.
  EXPECT_TRUE(Fenetre.findChildren<TMessageForm*>().isEmpty());
  EXPECT_TRUE(ReactiveeAvecSonFocus());
}

TEST(MessageBoxes, TextWrapsAtHalfTheScreenWidth) {
  const int moitie = QGuiApplication::primaryScreen()->geometry().width() / 2;
  QString Long;
  for (int i = 0; i < 40; ++i) Long += "Impossible ";
  Conduire([&] { return ShowMessage("Pravolin", Long); },
           [&](QWidget* box) {
             const auto* message = box->findChild<QLabel*>("Message");
             EXPECT_TRUE(message->wordWrap());
             EXPECT_LE(message->width(), moitie);
             EXPECT_GT(message->width(), moitie - message->fontMetrics().horizontalAdvance("Impossible "));
             EXPECT_GE(message->height(), 4 * message->fontMetrics().height());
             box->close();
           });
  Conduire([&] { return ShowMessage("Pravolin", "Court"); },
           [&](QWidget* box) {
             const auto* message = box->findChild<QLabel*>("Message");
             // The ink's own box, which passes the advance where the last letter overhangs it.
             EXPECT_EQ(message->width(), message->fontMetrics().boundingRect(QRect(), Qt::TextWordWrap, "Court").width());
             EXPECT_EQ(message->height(), message->fontMetrics().height());
             box->close();
           });
}

TEST(MessageBoxes, QuestionBoxLayout) {
  Conduire([] { return AskYesNo("Information", "Impression de la fen\u00EAtre"); },
           [](QWidget* box) {
             EXPECT_EQ(box->windowTitle(), "Information");
             EXPECT_EQ(ImageDe(box), IconeDuStyle(QStyle::SP_MessageBoxInformation));
             EXPECT_EQ(ImageDe(box).size(), QSize(32, 32));
             const auto* image = box->findChild<QLabel*>("Image");
             const auto* message = box->findChild<QLabel*>("Message");
             EXPECT_EQ(message->text(), "Impression de la fen\u00EAtre");
             EXPECT_LT(image->geometry().right(), message->x());  // icon at the left of the text

             const auto boutons = BoutonsDe(box);
             ASSERT_EQ(boutons.size(), 2);
             EXPECT_EQ(boutons[0]->text(), "&Oui");
             EXPECT_EQ(boutons[1]->text(), "&Non");
             EXPECT_TRUE(boutons[0]->isDefault());
             EXPECT_TRUE(boutons[0]->hasFocus());
             EXPECT_FALSE(boutons[1]->isDefault());
             EXPECT_EQ(boutons[0]->size(), boutons[1]->size());
             EXPECT_EQ(boutons[0]->y(), boutons[1]->y());
             EXPECT_GT(boutons[0]->y(), message->geometry().bottom());
             // The row stands in the middle of the box.
             EXPECT_LE(std::abs(boutons[0]->x() - (box->width() - 1 - boutons[1]->geometry().right())), 1);
             box->close();
           });
}

TEST(MessageBoxes, ErrorBoxShowsTheStopIcon) {
  Conduire([] { return ShowErrorMessage("Pravolin", "Impression en cours."); },
           [](QWidget* box) {
             EXPECT_EQ(ImageDe(box), IconeDuStyle(QStyle::SP_MessageBoxCritical));
             EXPECT_NE(ImageDe(box), IconeDuStyle(QStyle::SP_MessageBoxInformation));
             EXPECT_EQ(box->findChild<QLabel*>("Message")->text(), "Impression en cours.");
             const auto boutons = BoutonsDe(box);
             ASSERT_EQ(boutons.size(), 1);
             EXPECT_EQ(boutons[0]->text(), "OK");
             box->close();
           });
}

// --- The size of a text --------------------------------------------------------

TEST(TextBlock, HeightIsTheLinesTimesTheFacesLineHeight) {
  // The layout's 11-pixel face, a line 13 pixels high: whatever a Qt version
  // rounds its own measures to, a text of n lines is 13 n pixels high.
  const QFont font = MakeFont({11, false, clWindowText, 13});
  const struct {
    const char* cas;
    QString texte;
    int largeur;
    int lignes;
  } cas[] = {
      {"one line", "Version 1.0", QWIDGETSIZE_MAX, 1},
      {"a line feed", "Version\n1.0", QWIDGETSIZE_MAX, 2},
      {"wrapped at word boundaries", "Auteur : Quellamor", 60, 2},
      {"a word wider than the width", "Quellamor", 20, 1},
  };
  for (const auto& c : cas) {
    const QSize taille = TextBlockSize(font, c.texte, c.largeur, 13);
    EXPECT_EQ(taille.height(), 13 * c.lignes) << c.cas;
    EXPECT_EQ(taille.width(),
              QFontMetrics(font).boundingRect(QRect(0, 0, c.largeur, 0), Qt::TextWordWrap, c.texte).width())
        << c.cas;
  }
}

// --- The About box -----------------------------------------------------------

TEST(AboutBox, Layout) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "A propos");
  EXPECT_EQ(box.size(), QSize(384, 210));
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  const Qt::WindowFlags cadre = box.windowFlags();
  EXPECT_TRUE(cadre & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(cadre & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(box.font().family(), "Pravolin Sans");
  EXPECT_EQ(box.font().pixelSize(), 11);

  EXPECT_EQ(box.Panel1->parentWidget(), &box);
  EXPECT_EQ(box.Panel1->geometry(), QRect(11, 8, 350, 153));
  EXPECT_EQ(box.Panel1->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(box.ProgramIcon->parentWidget(), box.Panel1);
  EXPECT_EQ(box.ProgramIcon->geometry(), QRect(21, 8, 314, 43));
  // The banner is decoded when the box first shows, never at start-up.
  EXPECT_TRUE(box.ProgramIcon->pixmap().isNull());
  box.show();
  EXPECT_EQ(box.ProgramIcon->pixmap().size(), QSize(314, 43));
  box.hide();

  const struct {
    QLabel* libelle;
    const char* nom;
    QString texte;
  } libelles[] = {
      {box.ProductName, "ProductName", "Pravolin"},
      {box.Version, "Version", "Version 1.0"},
      {box.Copyright, "Copyright", "\u00A9 Quellamor \u2014 licence GPL 3 ou ult\u00E9rieure"},
      {box.Comments, "Comments", "Auteur : Quellamor"},
  };
  for (const auto& l : libelles) {
    EXPECT_EQ(l.libelle->objectName(), l.nom);
    EXPECT_EQ(l.libelle->parentWidget(), box.Panel1) << l.nom;
    EXPECT_EQ(l.libelle->text(), l.texte) << l.nom;
    EXPECT_EQ(l.libelle->height(), 13) << l.nom;  // one line of text
    EXPECT_NEAR(l.libelle->width(), l.libelle->fontMetrics().horizontalAdvance(l.texte), 1) << l.nom;
    EXPECT_TRUE(l.libelle->autoFillBackground()) << l.nom;
  }
  EXPECT_EQ(box.ProductName->pos(), QPoint(143, 64));
  EXPECT_EQ(box.Version->pos(), QPoint(138, 85));
  EXPECT_EQ(box.Comments->pos(), QPoint(116, 128));
  EXPECT_TRUE(box.Comments->wordWrap());
  EXPECT_LE(box.Comments->width(), 108);
  // The maker line: between the version and the author lines, centred on the
  // middle line of the product name and the version.
  EXPECT_EQ(box.Copyright->y(), 106);
  EXPECT_GT(box.Copyright->y(), box.Version->geometry().bottom());
  EXPECT_LT(box.Copyright->geometry().bottom(), box.Comments->y());
  EXPECT_LE(std::abs(2 * box.Copyright->x() + box.Copyright->width() - 2 * 164), 1);
  // ... and inside the panel's two-pixel frame, however long its text.
  EXPECT_TRUE(box.Panel1->rect().adjusted(2, 2, -2, -2).contains(box.Copyright->geometry()))
      << box.Copyright->geometry().x() << " + " << box.Copyright->width();

  EXPECT_EQ(box.OKButton->parentWidget(), &box);
  EXPECT_EQ(box.OKButton->geometry(), QRect(159, 172, 75, 25));
  EXPECT_EQ(box.OKButton->text(), "OK");
  EXPECT_TRUE(box.OKButton->isDefault());
  // The OK button is the only control that takes the focus.
  for (const QWidget* w : box.findChildren<QWidget*>()) {
    if (w != box.OKButton) {
      EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
    }
  }
}

TEST(AboutBox, EveryTextIsCrisp) {
  // Smoothed text would leave shades between the text's colour and the box's.
  TAboutBox box;
  for (QLabel* libelle : {box.ProductName, box.Version, box.Copyright, box.Comments}) {
    const TTextInk ink = TextInk(*libelle);
    EXPECT_EQ(ink.Shaded, 0) << libelle->objectName().toStdString() << " first at " << ink.FirstShade.x() << ","
                             << ink.FirstShade.y();
    EXPECT_GT(ink.Inked, 0) << libelle->objectName().toStdString();
  }
}

TEST(AboutBox, PanelFrameIsALoweredRingAroundARaisedOne) {
  TAboutBox box;
  const QImage panneau = box.Panel1->grab().toImage();
  const QPalette& p = box.Panel1->palette();
  const QRgb ombre = p.color(QPalette::Dark).rgb(), clair = p.color(QPalette::Light).rgb();
  const int d = panneau.width() - 1, b = panneau.height() - 1, x = panneau.width() / 2,
            y = panneau.height() / 2;
  // Outer ring: shadow at top and left, highlight at bottom and right.
  EXPECT_EQ(panneau.pixel(x, 0), ombre);
  EXPECT_EQ(panneau.pixel(0, y), ombre);
  EXPECT_EQ(panneau.pixel(x, b), clair);
  EXPECT_EQ(panneau.pixel(d, y), clair);
  // Inner ring: the other way round.
  EXPECT_EQ(panneau.pixel(x, 1), clair);
  EXPECT_EQ(panneau.pixel(1, y), clair);
  EXPECT_EQ(panneau.pixel(x, b - 1), ombre);
  EXPECT_EQ(panneau.pixel(d - 1, y), ombre);
  // Inside, the box's own colour.
  EXPECT_EQ(panneau.pixel(5, b - 5), p.color(QPalette::Window).rgb());
}

TEST(AboutBox, KeysAndCloseBox) {
  TAboutBox box;
  const struct {
    const char* cas;
    TBoxAnswer conduite;
    int attendu;
  } cas[] = {
      {"Return", Taper({{Qt::Key_Return}}), mrOk},
      {"keypad Enter", Taper({{Qt::Key_Enter, Qt::KeypadModifier}}), mrOk},
      {"Space", Taper({{Qt::Key_Space}}), mrOk},
      {"Escape does nothing", Taper({{Qt::Key_Escape}, {Qt::Key_Escape}, {Qt::Key_Return}}), mrOk},
      {"close box", FermerParLaBarreDeTitre, mrCancel},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Conduire([&] { return box.ShowModal(); }, c.conduite), c.attendu) << c.cas;
    EXPECT_FALSE(box.isVisible()) << c.cas;  // hidden, not destroyed
  }
}

TEST_F(WithMainWindow, AboutBoxCentredAtTheFirstShowingOnlyThenWhereTheUserLeftIt) {
  TAboutBox box(&Fenetre);
  Conduire([&] { return box.ShowModal(); },
           [](QWidget* b) {
             EXPECT_EQ(b->frameGeometry().topLeft(), Centre(b->frameGeometry().size()));
             b->move(40, 30);
             b->close();
           });
  Conduire([&] { return box.ShowModal(); },
           [](QWidget* b) {
             EXPECT_EQ(b->pos(), QPoint(40, 30));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
           });
}

TEST(AboutBox, RefusesToShowWhenAlreadyShowing) {
  TAboutBox box;
  const auto refusee = [&] {
    try {
      box.ShowModal();
    } catch (const Exception& e) {
      return e.Message() == "Impossible de rendre modale une fen\xEAtre visible";
    }
    return false;
  };
  box.show();
  EXPECT_TRUE(refusee());
  box.hide();
  Conduire([&] { return box.ShowModal(); },
           [&](QWidget* b) {
             EXPECT_TRUE(refusee());
             EXPECT_TRUE(b->isVisible());
             b->close();
           });
}

TEST_F(WithMainWindow, AboutBoxBlocksTheMainWindowThenGivesItsFocusBack) {
  TAboutBox box(&Fenetre);
  QSignalSpy clics(Bouton, &QPushButton::clicked);
  for (const TBoxAnswer& fermer : {Taper({{Qt::Key_Return}}), FermerParLaBarreDeTitre}) {
    Conduire([&] { return box.ShowModal(); },
             [&](QWidget* b) {
               EXPECT_TRUE(b->isActiveWindow());
               EXPECT_EQ(QApplication::focusWidget(), box.OKButton);
               CliquerLeBouton();
               EXPECT_EQ(clics.count(), 0);
               fermer(b);
             });
    EXPECT_TRUE(ReactiveeAvecSonFocus());
  }
}

TEST(AboutBox, ProgramEndingWhileShownGivesCancel) {
  // Ending the program stops every event loop for good, so this runs in a
  // process of its own.
  EXPECT_EXIT(
      {
        TAboutBox box;
        const int resultat = Conduire([&] { return box.ShowModal(); },
                                      [](QWidget*) { QCoreApplication::exit(0); });
        std::exit(resultat == mrCancel && !box.isVisible() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
