// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it opens: where it opens, every control's class, place,
// colours, font and text, the crisp text and its one-pixel strokes, the close button's glyph and
// caption, the labels' growth, the scroll bars, the focus and the keys, and
// what screen readers read of the fields and figures.
#include <QAccessible>
#include <QFontInfo>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QtTest>

#include <memory>

#include "tests/support/QtTestMain.h"
#include "tests/support/TextInk.h"
#include "ui/Controls.h"
#include "ui/Main.h"

namespace {

// PixelHeight is compared with the size QFontInfo reports for the font actually in use, and Color
// with the palette role that FontColorOf picks for the control's class.
struct TExpectedFont {
  int PixelHeight;
  bool Bold;
  QRgb Color;
};
constexpr TExpectedFont FormFont{11, false, clWindowText};
constexpr TExpectedFont Arial13{13, false, clWindowText};
constexpr TExpectedFont Bold16{16, true, clWindowText};
constexpr TExpectedFont Bold16Blue{16, true, clBlue};
constexpr TExpectedFont Bold16Red{16, true, clRed};

// Name and Parent are object names, and Place is in the parent's coordinates, so BitBtn1's {8, 3}
// counts from PanelButton's corner. For a label, Place is the room the layout gives: the width is
// an upper limit and only the anchored edge must match, while other controls must match the whole
// rectangle.
struct TExpected {
  const char* Name;
  const char* Class;
  const char* Parent;
  QRect Place;
  QRgb Background;  // 0: not checked (pictures, buttons)
  TExpectedFont Font;
  const char* Text;
};

// Every control of the window as it must stand at start-up, written out apart
// from the code that builds the window.
const TExpected Expected[] = {
    {"Image1", "TImage", "ClientCanvas", {0, 31, 655, 571}, 0, FormFont, ""},
    {"LabelLargeur1", "TLabel", "ClientCanvas", {304, 200, 36, 16}, clBtnFace, Arial13, "Calcul"},
    {"LabelLargeur2", "TLabel", "ClientCanvas", {304, 344, 36, 16}, clBtnFace, Arial13, "Calcul"},
    {"LabelHauteur", "TLabel", "ClientCanvas", {120, 304, 36, 16}, clBtnFace, Arial13, "Calcul"},
    {"LabelLargeur3", "TLabel", "ClientCanvas", {304, 456, 36, 16}, clBtnFace, Arial13, "Calcul"},
    {"Label1", "TLabel", "ClientCanvas", {224, 480, 7, 20}, clCaptionText, Bold16, "°"},
    {"Image2", "TImage", "ClientCanvas", {664, 248, 225, 321}, 0, FormFont, ""},
    {"Label2", "TLabel", "ClientCanvas", {768, 464, 27, 20}, clBtnFace, Bold16Blue, "97°"},
    {"Label3", "TLabel", "ClientCanvas", {792, 376, 31, 20}, clBtnFace, Bold16Red, "???"},
    {"PanelButton", "TPanel", "ClientCanvas", {0, 0, 902, 31}, clBtnFace, FormFont, ""},
    {"EditLargeurHaut", "TEdit", "ClientCanvas", {288, 48, 57, 21}, clYellow, FormFont, "400"},
    {"EditLargeurBas", "TEdit", "ClientCanvas", {288, 560, 57, 21}, clYellow, FormFont, "600"},
    {"EditEpaisseurTraverse", "TEdit", "ClientCanvas", {40, 120, 57, 21}, clAqua, FormFont, "60"},
    {"EditHauteurPravolin", "TEdit", "ClientCanvas", {520, 304, 57, 21}, clAqua, FormFont, "800"},
    {"EditEpaisseurBarre", "TEdit", "ClientCanvas", {24, 392, 57, 21}, clAqua, FormFont, "40"},
    {"EdithauteurBarreau", "TEdit", "ClientCanvas", {568, 456, 57, 21}, clAqua, FormFont, "200"},
    {"RadioGroup1", "TRadioGroup", "ClientCanvas", {672, 40, 225, 185}, clBtnFace, FormFont, "Votre choix"},
    {"EditAngle", "TEdit", "ClientCanvas", {184, 480, 41, 21}, clBtnFace, FormFont, "7"},
    {"BitBtn1", "TBitBtn", "PanelButton", {8, 3, 75, 25}, 0, FormFont, "&Fermer"},
    {"SpeedButtonCalcul", "TSpeedButton", "PanelButton", {88, 3, 25, 25}, 0, FormFont, ""},
    {"SpeedButtonPrint", "TSpeedButton", "PanelButton", {115, 4, 25, 25}, 0, FormFont, ""},
    {"SpeedButtonAbout", "TSpeedButton", "PanelButton", {144, 4, 25, 25}, 0, FormFont, ""},
};

// The stops form a ring that starts at the control holding the focus when the window opens. The
// mode group is a single stop, written the way NameOf writes the group's item 0.
const char* const TabCycle[] = {"BitBtn1",           "EditLargeurHaut",       "EditHauteurPravolin",
                                "EdithauteurBarreau", "EditLargeurBas",        "EditEpaisseurBarre",
                                "EditEpaisseurTraverse", "RadioGroup1/0",      "EditAngle"};

// Names an item of a mode group by its group and index, such as "RadioGroup1/0", and any other
// widget by its object name. A null widget, as when nothing has the focus, gives "(none)", so a
// comparison fails with readable text.
QString NameOf(const QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  if (auto* group = qobject_cast<TRadioGroup*>(w->parentWidget())) {
    for (int i = 0; i < group->Count(); ++i)
      if (group->Item(i) == w) return group->objectName() + QLatin1Char('/') + QString::number(i);
  }
  return w->objectName();
}

// Pictures and panels fall through to a null QString, which compares equal to the empty text in
// their rows of the table. A button's text comes back with its mnemonic mark, hence "&Fermer"
// there.
QString TextOf(const QWidget* w) {
  if (auto* label = qobject_cast<const TLabel*>(w)) return label->Caption();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return QString();
}

// An edit field is filled with the palette's Base colour, not with its background role, so it has
// to be asked separately. The palette answers for the widget's current state, enabled or disabled,
// active or not.
QRgb BackgroundOf(const QWidget* w) {
  if (auto* edit = qobject_cast<const TEdit*>(w)) return edit->palette().color(QPalette::Base).rgb();
  return w->palette().color(w->backgroundRole()).rgb();
}

QRgb FontColorOf(const QWidget* w) {
  return w->palette().color(qobject_cast<const QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText).rgb();
}

}  // namespace

// Qt Test calls init before and cleanup after each test function and each data row, so a changed
// caption, a resized window or a closed one never reaches the next case. Tests that depend on
// visibility, focus or the window's real size call ShowActive first; the others read the form
// without showing it.
class LayoutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> Form;

  // Searches the whole tree below the form by object name and class, so a control of another class
  // than T counts as absent. It stops the run with qFatal because QVERIFY contains a plain return,
  // which a function returning a pointer cannot use.
  template <class T = QWidget>
  T* Control(const char* name) {
    auto* w = Form->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }

  // Keyboard focus belongs to the active window: QApplication::focusWidget() would be null before
  // that, and the tests that send keys to it would have no target.
  void ShowActive() {
    Form->show();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
  }

private slots:
  void init() { Form = std::make_unique<TMainForm>(); }
  void cleanup() { Form.reset(); }

  void everyControlStandsInItsPlaceWithItsLook() {
    ShowActive();
    QCOMPARE(Form->windowTitle(), QString::fromUtf8("Réalisation d'un pravolin"));
    QCOMPARE(Form->size(), QSize(902, 614));
    for (const TExpected& e : Expected) {
      QWidget* w = Control(e.Name);
      // For two C strings QCOMPARE compares the characters, not the pointers.
      QCOMPARE(w->metaObject()->className(), e.Class);
      QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(e.Parent));
      QVERIFY2(w->isVisible() && w->isEnabled(), e.Name);
      QCOMPARE(TextOf(w), QString::fromUtf8(e.Text));

      if (auto* label = qobject_cast<TLabel*>(w)) {
        // Self-sizing: as wide as the text, one line high, anchored on its
        // left or right edge; a narrower face than the layout's must still fit
        // in the room the layout gives.
        const QFontMetrics metrics(label->font());
        // A negative indent, which QLabel uses for "not set", adds nothing to the width.
        QCOMPARE(label->width(), std::max(label->indent(), 0) + metrics.horizontalAdvance(label->Caption()));
        QVERIFY2(label->width() <= e.Place.width(), e.Name);
        QCOMPARE(label->height(), e.Place.height());
        QCOMPARE(label->y(), e.Place.y());
        // A right-justified label is checked by its right edge, since its left one moves with the
        // text: for LabelLargeur1 that edge is 304 + 36 = 340, the anchor used again in the growth
        // test.
        if (label->Alignment() == taRightJustify)
          QCOMPARE(label->x() + label->width(), e.Place.x() + e.Place.width());
        else
          QCOMPARE(label->x(), e.Place.x());
        if (e.Font.PixelHeight == 13) QCOMPARE(label->geometry(), e.Place);  // the layout's own metrics
        QVERIFY2(label->autoFillBackground(), e.Name);
      } else {
        QCOMPARE(w->geometry(), e.Place);
      }

      // Going through QColor leaves the alpha byte out of the comparison, as QColor(QRgb) ignores
      // it.
      if (e.Background) QCOMPARE(QColor(BackgroundOf(w)), QColor(e.Background));
      // QFontInfo describes the font that was really matched, not the one asked for, so a fallback
      // to another installed face is caught here.
      const QFontInfo font(w->font());
      QCOMPARE(font.family(), QStringLiteral("Pravolin Sans"));
      QCOMPARE(font.pixelSize(), e.Font.PixelHeight);
      QCOMPARE(font.bold(), e.Font.Bold);
      QCOMPARE(QColor(FontColorOf(w)), QColor(e.Font.Color));
    }
  }

  // Picture and control sizes can differ: Image2's picture is 314 pixels high in a control of 321.
  // The geometry check of the control therefore says nothing about its picture.
  void picturesAndGlyphsAreShownAtTheirSize() {
    QCOMPARE(Control<TImage>("Image1")->Picture().size(), QSize(655, 571));
    QCOMPARE(Control<TImage>("Image2")->Picture().size(), QSize(225, 314));
    QCOMPARE(Control<TBitBtn>("BitBtn1")->iconSize(), QSize(18, 18));
    // Kept in the window's own pixel format, so that painting them copies.
    for (const char* name : {"Image1", "Image2"}) QCOMPARE(Control<TImage>(name)->Picture().format(), QImage::Format_RGB32);
  }

  // The three items follow each other without a gap, at y = 15, 70 and 125. The last one ends at
  // 180, inside the group's height of 185, and their right edge at 8 + 215 = 223 lies inside its
  // width of 225.
  void modeGroupItemsStandAtTheirComputedPlaces() {
    auto* group = Control<TRadioGroup>("RadioGroup1");
    const char* texts[] = {"Saisie des largeurs basses et hautes", "Saisie de l'angle et de la largeur haute",
                           "Saisie de l'angle et de la largeur basse"};
    QCOMPARE(group->Count(), 3);
    QCOMPARE(group->ItemIndex(), 0);
    for (int i = 0; i < 3; ++i) {
      QRadioButton* item = group->Item(i);
      QCOMPARE(item->geometry(), QRect(8, 15 + 55 * i, 215, 55));
      QCOMPARE(item->text(), QString::fromUtf8(texts[i]));
      // The text stands on one line beside the mark.
      QStyleOptionButton option;
      // initFrom copies the widget's rectangle, state and font metrics but not its text, which is
      // set apart. The style then gives the rectangle left for the text once the mark has its
      // place.
      option.initFrom(item);
      option.text = item->text();
      const QRect text = item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item);
      QVERIFY2(item->fontMetrics().horizontalAdvance(item->text()) <= text.width(), texts[i]);
    }
  }

  void startTextsFitTheirFields() {
    for (TEdit* edit : Form->findChildren<TEdit*>()) {
      const int room = edit->width() - 4;  // inside the sunken border
      QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= room, qPrintable(edit->objectName()));
      // With fields 21 pixels high this allows a line of at most 13 pixels.
      QVERIFY(edit->fontMetrics().height() + 8 <= edit->height());
    }
    auto* close = Control<TBitBtn>("BitBtn1");
    // The caption is measured without its ampersand, which marks the mnemonic and is not drawn. On
    // a button 75 pixels wide, 18 for the glyph and 4 for the gap must leave the text under 75 - 6
    // - 22 = 47 pixels.
    QVERIFY(close->iconSize().width() + 4 + close->fontMetrics().horizontalAdvance(QStringLiteral("Fermer")) <
            close->width() - 6);
  }

  void onlyTheToolButtonsHaveHints() {
    const QPair<const char*, const char*> hints[] = {
        {"SpeedButtonCalcul", "Calculer"}, {"SpeedButtonPrint", "Impression de la forme"}, {"SpeedButtonAbout", "A Propos"}};
    for (const auto& [name, hint] : hints) QCOMPARE(Control<TSpeedButton>(name)->Hint(), QString::fromLatin1(hint));
    // The hints live in Hint() and Qt's own tooltip stays empty on all widgets, the tool buttons
    // included, so Qt has no tooltip text to show for them.
    for (QWidget* w : Form->findChildren<QWidget*>()) QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
  }

  // Item 0 of the mode group is already chosen at this point, yet all fields are enabled,
  // EditAngle among them in spite of its button-face colour.
  void theStartStateIsTheWindowsOwnNotAModeHandlers() {
    for (TEdit* edit : Form->findChildren<TEdit*>()) QVERIFY(edit->isEnabled());
    QCOMPARE(Control<TEdit>("EditAngle")->Color(), clBtnFace);
  }

  // The anchors come from the table of expected places: 304 + 36 = 340 and 120 + 36 = 156 for
  // right edges, 768 and 792 for left ones.
  void resultLabelsGrowAndShrinkFromTheirAnchoredEdge() {
    struct {
      const char* Name;
      int Anchor;
      bool Right;
    } labels[] = {{"LabelLargeur1", 340, true}, {"LabelLargeur2", 340, true}, {"LabelLargeur3", 340, true},
                  {"LabelHauteur", 156, true},  {"Label2", 768, false},       {"Label3", 792, false}};
    for (const auto& l : labels) {
      auto* label = Control<TLabel>(l.Name);
      const int line = label->height();
      // A long, a short and again a long text make the label grow and shrink in turn. No events
      // are processed in between, so SetCaption itself must have set the new geometry by the time
      // it returns.
      for (const char* text : {"12345,6", "1", "-1,2346E5"}) {
        label->SetCaption(QString::fromLatin1(text));
        QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(QString::fromLatin1(text)));
        QCOMPARE(label->height(), line);
        QCOMPARE(l.Right ? label->x() + label->width() : label->x(), l.Anchor);
      }
    }
  }

  void scrollBarsShowOnlyBelowTheLayoutsExtent() {
    ShowActive();
    auto* scroller = Form->findChild<QScrollArea*>();
    QVERIFY(scroller);
    // The limits follow from the controls: RadioGroup1 ends at x = 672 + 225 = 897 and Image1 at y
    // = 31 + 571 = 602, while the tool bar's width of 902 does not count. One pixel less brings up
    // the bar of that direction. In the two cases with a single bar, the other direction has 640 -
    // 602 = 38 or 920 - 897 = 23 pixels to spare, so that the first bar does not call up the
    // second.
    struct {
      QSize Client;
      bool Horizontal, Vertical;
    } cases[] = {{{902, 614}, false, false}, {{897, 602}, false, false}, {{896, 640}, true, false},
                 {{920, 601}, false, true},  {{600, 400}, true, true}};
    for (const auto& c : cases) {
      Form->resize(c.Client);
      // The window system may apply a resize later, so the size is waited for; the events then
      // processed let the scroll area update its bars before they are read.
      QTRY_COMPARE(Form->size(), c.Client);
      QCoreApplication::processEvents();
      QCOMPARE(scroller->horizontalScrollBar()->isVisible(), c.Horizontal);
      QCOMPARE(scroller->verticalScrollBar()->isVisible(), c.Vertical);
    }
  }

  void aLargerWindowStretchesOnlyTheToolBar() {
    ShowActive();
    Form->resize(1280, 900);
    QTRY_COMPARE(Form->size(), QSize(1280, 900));
    // The tool bar takes the new width and keeps its height of 31. A field near the bottom, the
    // group at the right and a button inside the stretched bar stand for the controls that must
    // keep the places they have at start-up.
    QCOMPARE(Control("PanelButton")->geometry(), QRect(0, 0, 1280, 31));
    QCOMPARE(Control("EditLargeurBas")->geometry(), QRect(288, 560, 57, 21));
    QCOMPARE(Control("RadioGroup1")->geometry(), QRect(672, 40, 225, 185));
    QCOMPARE(Control("BitBtn1")->geometry(), QRect(8, 3, 75, 25));
  }

  void tabCyclesThroughTheFieldsInTheirOrder() {
    ShowActive();
    QCOMPARE(NameOf(QApplication::focusWidget()), QStringLiteral("BitBtn1"));
    // With n = 9 the forward loop ends at i = 9, where 9 % 9 = 0 expects BitBtn1 again, so the
    // step from the last stop to the first is covered. The backward loop starts from there and
    // expects EditAngle first, then each stop down to index 0.
    const int n = std::size(TabCycle);
    for (int i = 1; i <= n; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(NameOf(QApplication::focusWidget()), QString::fromLatin1(TabCycle[i % n]));
    }
    for (int i = n - 1; i >= 0; --i) {
      // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(NameOf(QApplication::focusWidget()), QString::fromLatin1(TabCycle[i]));
    }
  }

  // The click shows the effect on a field that holds the focus; the remaining controls are checked
  // by their focus policy alone.
  void toolButtonsAndPicturesNeverTakeTheFocus() {
    ShowActive();
    auto* field = Control<TEdit>("EditHauteurPravolin");
    field->setFocus();
    QTest::mouseClick(Control("SpeedButtonCalcul"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), field);
    for (const char* name : {"SpeedButtonCalcul", "SpeedButtonPrint", "SpeedButtonAbout", "Image1", "Image2",
                             "LabelLargeur1", "PanelButton"})
      QCOMPARE(Control(name)->focusPolicy(), Qt::NoFocus);
  }

  void keyboardFocusSelectsTheWholeTextAMouseClickDoesNot() {
    ShowActive();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* top = Control<TEdit>("EditLargeurHaut");
    QCOMPARE(QApplication::focusWidget(), top);
    QCOMPARE(top->selectedText(), QStringLiteral("400"));
    auto* height = Control<TEdit>("EditHauteurPravolin");
    // The click lands near the left edge at mid-height, so it gives the field the focus and just
    // sets the cursor. The field left behind must also drop the selection that Tab had made.
    QTest::mouseClick(height, Qt::LeftButton, {}, QPoint(3, 10));
    QCOMPARE(QApplication::focusWidget(), height);
    QVERIFY(!height->hasSelectedText());
    QVERIFY(!top->hasSelectedText());
  }

  // The rows set out which keys close the window: Enter and Space on the button itself, a bare F
  // wherever it is not typed as text, and Alt+F from a field too. "typed" is what the field,
  // emptied beforehand, must hold afterwards; it is read only for a field whose window stays open.
  void theCloseButtonsKeys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Enter on the close button") << "BitBtn1" << int(Qt::Key_Return) << 0 << true << "";
    QTest::newRow("Space on the close button") << "BitBtn1" << int(Qt::Key_Space) << 0 << true << "";
    QTest::newRow("F on the close button") << "BitBtn1" << int(Qt::Key_F) << 0 << true << "";
    QTest::newRow("F on a mode item") << "RadioGroup1/0" << int(Qt::Key_F) << 0 << true << "";
    QTest::newRow("F in a field is typed") << "EditLargeurHaut" << int(Qt::Key_F) << 0 << false << "F";
    QTest::newRow("Alt+F in a field") << "EditLargeurHaut" << int(Qt::Key_F) << int(Qt::AltModifier) << true << "";
    QTest::newRow("Alt+F on a mode item") << "RadioGroup1/0" << int(Qt::Key_F) << int(Qt::AltModifier) << true << "";
    QTest::newRow("Enter in a field") << "EditLargeurHaut" << int(Qt::Key_Return) << 0 << false << "";
    QTest::newRow("Escape in a field") << "EditLargeurHaut" << int(Qt::Key_Escape) << 0 << false << "";
    QTest::newRow("Escape on the close button") << "BitBtn1" << int(Qt::Key_Escape) << 0 << false << "";
    QTest::newRow("another letter on the close button") << "BitBtn1" << int(Qt::Key_G) << 0 << false << "";
  }

  void theCloseButtonsKeys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    QFETCH(QString, typed);
    ShowActive();
    // A mode item is fetched through its group by index, as "RadioGroup1/0" is NameOf's notation
    // and not an object name.
    QWidget* target = focus == QStringLiteral("RadioGroup1/0") ? Control<TRadioGroup>("RadioGroup1")->Item(0)
                                                              : Control(qPrintable(focus));
    target->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    if (auto* edit = qobject_cast<TEdit*>(target)) edit->clear();
    // Key_A to Key_Z have the codes of the capital letters, so Key_F turns into 'F'. Passed as a
    // Qt::Key, the letter would be typed in lower case and the row expecting "F" in the field
    // would fail.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)  // typed as the capital letter
      QTest::keyClick(target, char(key), Qt::KeyboardModifiers(modifiers));
    else
      QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Closing is polled for, so it may also happen from the event loop after the key has been
    // handled.
    if (closes)
      QTRY_VERIFY(!Form->isVisible());
    else
      QVERIFY(Form->isVisible());
    if (auto* edit = qobject_cast<TEdit*>(target); edit && !closes) QCOMPARE(edit->text(), typed);
  }

  // The Disabled colours are asked for by name: the yellow ground stays and the text turns grey.
  // In the tab order EditLargeurBas stands between EdithauteurBarreau and EditEpaisseurBarre, so
  // one Tab from the former must reach the latter.
  void aDisabledFieldKeepsItsColourAndIsSkipped() {
    ShowActive();
    auto* bottom = Control<TEdit>("EditLargeurBas");
    bottom->setEnabled(false);
    QCOMPARE(bottom->palette().color(QPalette::Disabled, QPalette::Base), QColor(clYellow));
    QCOMPARE(bottom->palette().color(QPalette::Disabled, QPalette::Text), QColor(clGrayText));
    Control("EdithauteurBarreau")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(NameOf(QApplication::focusWidget()), QStringLiteral("EditEpaisseurBarre"));
  }

  void fieldsAndFiguresAreNamedForScreenReaders() {
    const QPair<const char*, const char*> fields[] = {{"EditLargeurHaut", "Largeur haute"},
                                                      {"EditLargeurBas", "Largeur basse"},
                                                      {"EditHauteurPravolin", "Hauteur du pravolin"}};
    for (const auto& [name, role] : fields) QCOMPARE(Control(name)->accessibleName(), QString::fromUtf8(role));
    for (TEdit* edit : Form->findChildren<TEdit*>()) QVERIFY(!edit->accessibleName().isEmpty());
    for (TLabel* label : Form->findChildren<TLabel*>()) QVERIFY(!label->accessibleDescription().isEmpty());
    // A figure's name: what it measures, then its value with its unit; a
    // caption that is no value yet goes without the unit.
    const struct {
      const char* Name;
      // Null leaves the caption the label has at that moment.
      const char* Caption;
      const char* Heard;
    } figures[] = {
        {"LabelLargeur1", nullptr, "Largeur intérieure sous la traverse A : Calcul"},
        {"Label3", nullptr, "Angle composé : ???"},
        {"LabelLargeur1", "415,0", "Largeur intérieure sous la traverse A : 415,0 mm"},
        {"LabelLargeur2", "550.0", "Largeur intérieure au-dessus de la barre B : 550.0 mm"},
        {"LabelLargeur3", "-1,2346E5", "Largeur intérieure sous la barre B : -1,2346E5 mm"},
        {"LabelHauteur", "806,2", "Longueur d'un pied : 806,2 mm"},
        {"LabelHauteur", "INF", "Longueur d'un pied : INF"},
        {"Label2", "97,1°", "Angle entre le pied et la traverse : 97,1°"},
        {"Label3", "90,4°", "Angle composé : 90,4°"},
    };
    // The order of the rows matters, as all of them work on the same form: those with a null
    // caption check the start-up texts and must come before a row that sets a caption on the same
    // label. Numbers get " mm" whether written with a comma, a point or an exponent; the angles
    // carry their degree sign in the caption, so nothing is added.
    for (const auto& figure : figures) {
      auto* label = Control<TLabel>(figure.Name);
      if (figure.Caption) label->SetCaption(QString::fromUtf8(figure.Caption));
      QCOMPARE(label->accessibleName(), QString::fromUtf8(figure.Heard));
    }
    QCOMPARE(Control<TLabel>("Label1")->accessibleName(), QString());  // the degree sign is no figure
    // The window itself is an application's frame.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(Form.get());
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QString::fromUtf8("Réalisation d'un pravolin"));
  }

  void theWindowOpensCentredByItsFrameAndAsLargeAsTheScreenAllows_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("area");  // what panels leave of the screen
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("framePlace");
    QTest::addColumn<QSize>("client");
    // The margins run left, top, right, bottom, so openbox adds 2 pixels across and 25 down: 902 +
    // 2 = 904 and 614 + 25 = 639.
    const QMargins none, openbox(1, 20, 1, 5);
    const QRect large(0, 0, 1024, 768), small(0, 0, 800, 600), low(0, 0, 1024, 600);
    // Without a frame the layout's outer size 910 x 641 is centred.
    QTest::newRow("1024x768, no frame") << large << large << none << QPoint(57, 63) << QSize(902, 614);
    // Odd remainders are rounded down: (1920 - 910) / 2 = 505 and (1080 - 641) / 2 = 219.5, giving
    // 219.
    QTest::newRow("1920x1080, no frame") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080) << none
                                         << QPoint(505, 219) << QSize(902, 614);
    QTest::newRow("911x700, no frame, just fits") << QRect(0, 0, 911, 700) << QRect(0, 0, 911, 700) << none
                                                  << QPoint(0, 29) << QSize(902, 614);
    // The screen's own origin is added to the centred place: 1024 + 57 = 1081.
    QTest::newRow("a second screen") << QRect(1024, 0, 1024, 768) << QRect(1024, 0, 1024, 768) << none
                                     << QPoint(1081, 63) << QSize(902, 614);
    // With a frame its own outer size is: 904 x 639 under openbox.
    QTest::newRow("1024x768, openbox") << large << large << openbox << QPoint(60, 64) << QSize(902, 614);
    QTest::newRow("904x639, openbox, exactly") << QRect(0, 0, 904, 639) << QRect(0, 0, 904, 639) << openbox
                                               << QPoint(0, 0) << QSize(902, 614);
    // Centring goes by the screen, not by the area: (768 - 639) / 2 gives 64, where the area's 740
    // would give 50. The frame ends at 64 + 639 = 703, above the panel, so nothing has to move.
    QTest::newRow("a panel in the free room") << large << QRect(0, 0, 1024, 740) << openbox << QPoint(60, 64)
                                              << QSize(902, 614);
    // Too large: as large as the area allows, the place raised into it.
    QTest::newRow("800x600, no frame") << small << small << none << QPoint(0, 0) << QSize(800, 600);
    // The frame has to fit as well, so the client gets 800 - 2 = 798 by 600 - 25 = 575.
    QTest::newRow("800x600, openbox") << small << small << openbox << QPoint(0, 0) << QSize(798, 575);
    // Each direction is treated on its own: the width fits and stays centred at 60, while the
    // height is cut to 575 and the negative centred y is raised to 0.
    QTest::newRow("1024x600, openbox") << low << low << openbox << QPoint(60, 0) << QSize(902, 575);
    QTest::newRow("1024x600, no frame") << low << low << none << QPoint(57, 0) << QSize(902, 600);
    // The top moves down to the area's 30, and 570 - 25 = 545 rows remain for the client.
    QTest::newRow("1024x600, a panel on top") << low << QRect(0, 30, 1024, 570) << openbox << QPoint(60, 30)
                                              << QSize(902, 545);
    QTest::newRow("800x600, a panel at the left") << small << QRect(40, 0, 760, 600) << openbox << QPoint(40, 0)
                                                  << QSize(758, 575);
  }

  void theWindowOpensCentredByItsFrameAndAsLargeAsTheScreenAllows() {
    QFETCH(QRect, screen);
    QFETCH(QRect, area);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, framePlace);
    QFETCH(QSize, client);
    // The place is computed from the three arguments without a shown window, so screens of any
    // size can be tried. Frame is the outer top left corner, while Client is the size inside the
    // frame.
    const TWindowPlace place = TMainForm::OpeningPlace(screen, area, frame);
    QCOMPARE(place.Frame, framePlace);
    QCOMPARE(place.Client, client);
  }

  void theWindowShownIsPlacedByTheFrameItGot() {
    // The test screen is 1024 x 768 and gives every window a frame of 2
    // pixels all round: 906 x 618 outside.
    ShowActive();
    // Centred by the frame it received: (1024 - 906) / 2 = 59 and (768 - 618) / 2 = 75. The
    // comparison is repeated until it holds, because the frame and the final place may arrive
    // after the window has become active.
    QTRY_COMPARE(Form->frameGeometry(), QRect(59, 75, 906, 618));
    QCOMPARE(Form->size(), QSize(902, 614));
  }

  void everyTextOfTheWindowIsCrisp() {
    // Smoothed text would leave shades between the text's colour and the background's.
    Form->LabelLargeur1->SetCaption(QStringLiteral("415.0"));
    Form->Label2->SetCaption(QString::fromUtf8("97.1°"));
    for (TLabel* label : Form->findChildren<TLabel*>()) {
      const TTextInk ink = TextInk(*label);
      QVERIFY2(ink.Shaded == 0, qPrintable(label->objectName()));
      // A label that painted no text would have no shades either, so some ink is required too.
      QVERIFY2(ink.Inked > 0, qPrintable(label->objectName()));
    }
  }

  void theFiguresOfTheRegularFacesHaveOnePixelStrokes() {
    // A stroke drawn two pixels wide, as a hinting gone wrong doubles it,
    // leaves a square of two by two inked pixels somewhere in the figures.
    for (const char* name : {"EditLargeurHaut", "LabelLargeur1"}) {
      // Painted on a picture in the control's font, every property of it.
      QFont font = Form->findChild<QWidget*>(name)->font();
      // QPainter::setFont fills the properties a font leaves unset from the paint device's font.
      // Marking all of them as set keeps the picture in exactly the control's font.
      font.setResolveMask(QFont::AllPropertiesResolved);
      QImage text(200, 40, QImage::Format_RGB32);
      text.fill(Qt::white);
      {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&text);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, 28), QStringLiteral("0123456789,"));
      }
      const auto inked = [&](int x, int y) { return qGray(text.pixel(x, y)) < 128; };
      // Both loops stop one short of the edge, so that the square's right column and lower row
      // stay inside the picture.
      for (int y = 0; y + 1 < text.height(); ++y)
        for (int x = 0; x + 1 < text.width(); ++x)
          QVERIFY2(!(inked(x, y) && inked(x + 1, y) && inked(x, y + 1) && inked(x + 1, y + 1)),
                   qPrintable(QStringLiteral("%1: %2 px at %3,%4").arg(name).arg(font.pixelSize()).arg(x).arg(y)));
    }
  }

  void theCloseButtonsGlyphAndCaptionStandFourPixelsApartInItsMiddle() {
    auto* close = Control<TBitBtn>("BitBtn1");
    const QRect glyph = close->GlyphRect(), caption = close->CaptionRect();
    // QRect::right() is the last column inside the rectangle, hence the extra 1: a glyph 18 wide
    // at x = 5 has right() = 22, and a caption at 27 leaves 27 - 22 - 1 = 4 free columns.
    QCOMPARE(caption.left() - glyph.right() - 1, 4);
    QCOMPARE(caption.width(), close->fontMetrics().horizontalAdvance(QStringLiteral("Fermer")));
    // Free space on the left against free space on the right; an odd remainder cannot be halved,
    // so a difference of one pixel is allowed.
    QVERIFY(std::abs(glyph.left() - (close->width() - 1 - caption.right())) <= 1);
    QVERIFY(std::abs(glyph.center().y() - close->height() / 2) <= 1);
    // Drawn there: the glyph's opaque pixels as they are, and the caption's
    // ink from the caption's left edge on, inside it.
    const QImage face = close->grab().toImage();
    const QImage picture = close->icon().pixmap(close->iconSize()).toImage();
    // Partly transparent pixels are skipped, since they mix with the button's face when drawn and
    // cannot equal the picture's own.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qAlpha(picture.pixel(x, y)) == 255) QCOMPARE(face.pixel(glyph.topLeft() + QPoint(x, y)), picture.pixel(x, y));
    // These start values are out of range on purpose: if no pixel of the text's colour is found,
    // first stays at the button's width and the check below fails.
    int first = face.width(), last = -1;
    // The scan begins after the glyph and leaves out the last three columns at the button's right
    // edge, so that dark pixels there are not taken for the caption's.
    for (int x = glyph.right() + 1; x < face.width() - 3; ++x)
      for (int y = caption.top(); y <= caption.bottom(); ++y)
        if (face.pixel(x, y) == QColor(clWindowText).rgb()) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    // The first letter may leave one empty column before its ink, but no ink may stand left of the
    // caption's rectangle.
    QVERIFY2(first - caption.left() <= 1 && first >= caption.left(), qPrintable(QString::number(first)));
    QVERIFY(last <= caption.right());
  }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file, so its
// meta-object code has to be compiled together with it.
PRAVOLIN_QTEST(LayoutTest)
#include "LayoutTest.moc"
