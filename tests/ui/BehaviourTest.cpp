// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in use: the calculator button, the mode group, the key rule
// of the six length fields, Alt in a field, the About button, the tool
// buttons' keys and the figures a screen reader hears, driven through the
// window.
#include <QClipboard>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "app/Forms.h"
#include "calc/DecimalText.h"
#include "tests/support/DefaultResults.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtTestMain.h"
#include "ui/APropos.h"
#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Main.h"
#include "ui/MessageForm.h"

namespace {

using TWrites = QList<QPair<QString, QString>>;

// How Pick selects a mode. Data rows carry it as an int and cast it back, which spares it a
// metatype declaration.
enum TPick { ByMouse, ByArrowDown, ByArrowUp };

// Read at the first call and kept for the whole run, so references into it stay valid across
// tests. Entries holds the fields' texts to type, Writes[mode] the texts a calculation in that
// mode puts into controls.
const TDefaultResults& Table() {
  static const TDefaultResults table = ReadDefaultResults();
  return table;
}

// Turns the table's pairs into Qt strings that a data column can hold, keeping their order.
TWrites WritesIn(int mode) {
  TWrites writes;
  for (const auto& [control, text] : Table().Writes[mode])
    writes.append({QString::fromStdString(control), QString::fromUtf8(text)});
  return writes;
}

// The text one control must show after calculating with the default entries in this mode.
QString DefaultResult(int mode, const char* control) {
  return QString::fromUtf8(TDefaultResults::TextOf(Table().Writes[mode], control));
}

}  // namespace

// Each test acts on a fresh window through mouse and key events, or sets a text directly where
// typing would alter it. Texts() taken before and after shows what changed. Where an action may
// open a box, a TModalAnswerer is created first to answer it and record what was seen.
class BehaviourTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> Form;

  template <class T = QWidget>
  T* Control(const QString& name) {
    // A wrong name ends the whole executable with the name printed, rather than giving callers a
    // null pointer.
    auto* w = Form->findChild<T*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
  }

  // Every text the window shows, by control.
  QMap<QString, QString> Texts() {
    // Keyed by object name, so comparing two snapshots also catches a write to a control the test
    // does not mention.
    QMap<QString, QString> texts;
    for (TEdit* e : Form->findChildren<TEdit*>()) texts[e->objectName()] = e->text();
    for (TLabel* l : Form->findChildren<TLabel*>()) texts[l->objectName()] = l->Caption();
    return texts;
  }

  // Selects the old text so that the first key replaces it. An empty text sends no key and would
  // leave the old one in place, and in a length field the key rule may change a separator; tests
  // that need such texts use setText.
  void Type(const char* field, const QString& text) {
    auto* edit = Control<TEdit>(QString::fromLatin1(field));
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
  }

  // Arrow keys stop as soon as the mode is reached, so a mode already selected gets no key at all.
  // Going from mode 0 to 2 with ByArrowUp takes one press, as the group wraps.
  void Pick(int mode, TPick how) {
    auto* group = Control<TRadioGroup>(QStringLiteral("RadioGroup1"));
    if (how == ByMouse) {
      QTest::mouseClick(group->Item(mode), Qt::LeftButton);
    } else {
      QRadioButton* selected = group->Item(group->ItemIndex());
      selected->setFocus(Qt::TabFocusReason);
      // Each arrow moves the focus along with the selection, so the receiver is looked up again at
      // every turn.
      while (group->ItemIndex() != mode)
        QTest::keyClick(QApplication::focusWidget(), how == ByArrowDown ? Qt::Key_Down : Qt::Key_Up);
    }
    QCOMPARE(group->ItemIndex(), mode);
  }

  // A box raised by the calculation is answered before this returns, which is why tests read
  // Seen() right after it.
  void Calculate() { QTest::mouseClick(Form->SpeedButtonCalcul, Qt::LeftButton); }

private slots:
  void init() {
    // The separator is shared by the whole process and several tests change it, so each row starts
    // again from a full stop.
    DefinirSeparateurDecimal('.');
    Form = std::make_unique<TMainForm>();
    // The box is a child of the form and also held in a global pointer; cleanup has to undo both.
    AboutBox = new TAboutBox(Form.get());
    Form->SetAboutBox(AboutBox);
    Form->show();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
  }

  void cleanup() {
    // The box goes before its parent: deleting the form first would destroy the box too and leave
    // AboutBox pointing at freed memory, to be deleted a second time.
    delete AboutBox;
    AboutBox = nullptr;
    Form.reset();
  }

  void theDefaultEntriesInEachMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("how");
    QTest::addColumn<TWrites>("writes");
    // The way a mode is picked must not matter, so the mouse and arrow rows of a mode share the
    // same expected writes.
    const TWrites mode0 = WritesIn(0), mode1 = WritesIn(1), mode2 = WritesIn(2);
    QTest::newRow("mode 0, mouse") << 0 << int(ByMouse) << mode0;
    QTest::newRow("mode 1, mouse") << 1 << int(ByMouse) << mode1;
    QTest::newRow("mode 2, mouse") << 2 << int(ByMouse) << mode2;
    QTest::newRow("mode 1, arrow down") << 1 << int(ByArrowDown) << mode1;
    QTest::newRow("mode 2, arrow up wrapping") << 2 << int(ByArrowUp) << mode2;
    QTest::newRow("mode 0, arrow down wrapping") << 0 << int(ByArrowDown) << mode0;
  }

  void theDefaultEntriesInEachMode() {
    QFETCH(int, mode);
    QFETCH(int, how);
    QFETCH(TWrites, writes);
    if (mode == 0 && how == ByArrowDown) Pick(2, ByMouse);  // to come round to item 0
    // The angle is left for after the pick: it is a result in mode 0 and an entry in modes 1 and
    // 2.
    for (const auto& [control, text] : Table().Entries)
      if (control != "EditAngle") Type(control.c_str(), QString::fromUtf8(text));
    Pick(mode, TPick(how));
    // An entry in these modes only.
    if (mode != 0) Type("EditAngle", QString::fromUtf8(TDefaultResults::TextOf(Table().Entries, "EditAngle")));
    // The texts shown now, overlaid with the mode's writes: a control missing from the writes must
    // keep its text for the comparison to pass.
    QMap<QString, QString> expected = Texts();
    for (const auto& [target, text] : writes) expected[target] = text;

    TModalAnswerer watcher;
    Calculate();
    QCOMPARE(Texts(), expected);
    QVERIFY(watcher.Seen().isEmpty());
    // The result labels end where the dimension lines break for them.
    for (const char* name : {"LabelLargeur1", "LabelLargeur2", "LabelLargeur3"})
      QCOMPARE(Control(QString::fromLatin1(name))->geometry().right() + 1, 340);
    // This label is held by its left edge, the three widths by their right one, where 1 is added
    // because QRect::right() is x + width - 1.
    QCOMPARE(Control(QStringLiteral("Label2"))->x(), 768);
  }

  void aRefusalShowsOneMessageAndChangesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty height") << 0 << "EditHauteurPravolin" << "";
    QTest::newRow("letters") << 1 << "EditEpaisseurBarre" << "quarante";
    // init put the full stop in force, so the comma makes this text unreadable as a number.
    QTest::newRow("wrong separator") << 2 << "EditLargeurBas" << "600,5";
    // In mode 0 the angle is about to be computed, yet its old text is still read, so "7,5" is
    // refused there as in mode 1.
    QTest::newRow("angle typed with a comma, mode 0") << 0 << "EditAngle" << "7,5";
    QTest::newRow("angle typed with a comma, mode 1") << 1 << "EditAngle" << "7,5";
    QTest::newRow("a character outside Latin-1") << 0 << "EditLargeurHaut" << "4€0";
  }

  void aRefusalShowsOneMessageAndChangesNothing() {
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(QString, text);
    Pick(mode, ByMouse);
    // Set directly, not typed: the key rule would turn "600,5" into the valid "600.5", and typing
    // cannot produce the empty text.
    Control<TEdit>(field)->setText(text);
    const QMap<QString, QString> before = Texts();
    TModalAnswerer watcher;
    Calculate();
    QCOMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen()[0].Caption, ApplicationTitle());
    QCOMPARE(watcher.Seen()[0].Text, QStringLiteral("Valeurs saisies incorrectes"));
    // The absence of an icon tells this refusal from the box for an error, which has one.
    QVERIFY(!watcher.Seen()[0].HasIcon);
    QCOMPARE(Texts(), before);
  }

  // Mode 1 computes the bottom width, so its field is disabled and will be overwritten; an
  // unreadable text in it still stops the calculation.
  void aFieldDisabledByTheModeIsStillRead() {
    Control<TEdit>(QStringLiteral("EditLargeurBas"))->setText(QStringLiteral("x"));
    Pick(1, ByMouse);
    QVERIFY(!Form->EditLargeurBas->isEnabled());
    TModalAnswerer watcher;
    Calculate();
    QCOMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen()[0].Text, QStringLiteral("Valeurs saisies incorrectes"));
  }

  // The top width stays at 400 and the height is 0. A floor width of 600 leaves a difference of
  // 200 to divide by zero; 400 leaves 0 over 0, which floating point treats as an invalid
  // operation, hence the other message.
  void aFloatingPointErrorGoesToTheErrorBoxAndTheWindowGoesOn_data() {
    QTest::addColumn<QString>("floor");
    QTest::addColumn<QString>("message");
    QTest::newRow("different widths") << "600" << "Division par zéro en virgule flottante.";
    QTest::newRow("equal widths") << "400" << "Opération en virgule flottante incorrecte.";
  }

  void aFloatingPointErrorGoesToTheErrorBoxAndTheWindowGoesOn() {
    QFETCH(QString, floor);
    QFETCH(QString, message);
    Type("EditLargeurBas", floor);
    Type("EditHauteurPravolin", "0");
    const QMap<QString, QString> before = Texts();
    {
      // The inner block ends this watcher before the next one is created, whose own count must
      // stay at none.
      TModalAnswerer watcher;
      Calculate();
      QCOMPARE(watcher.Seen().size(), 1);
      QCOMPARE(watcher.Seen()[0].Caption, ApplicationTitle());
      QCOMPARE(watcher.Seen()[0].Text, message);
      QVERIFY(watcher.Seen()[0].HasIcon);
    }
    QCOMPARE(Texts(), before);
    // The window still works.
    Type("EditHauteurPravolin", "800");
    // With 800 and 600 back, the entries are the default ones again and the table's results apply.
    Type("EditLargeurBas", "600");
    TModalAnswerer watcher;
    Calculate();
    QVERIFY(watcher.Seen().isEmpty());
    QCOMPARE(Form->LabelHauteur->Caption(), DefaultResult(0, "LabelHauteur"));
  }

  // True marks an entry. Each mode has one false, the value it computes: the angle in mode 0, the
  // bottom width in mode 1, the top width in mode 2.
  void theModeDecidesWhichFieldsAreEntries_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("angle");
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("0") << 0 << false << true << true;
    QTest::newRow("1") << 1 << true << true << false;
    QTest::newRow("2") << 2 << true << false << true;
  }

  void theModeDecidesWhichFieldsAreEntries() {
    QFETCH(int, mode);
    QFETCH(bool, angle);
    QFETCH(bool, top);
    QFETCH(bool, bottom);
    Pick(mode == 0 ? 1 : 0, ByMouse);  // from another mode, so the selection changes
    const QMap<QString, QString> before = Texts();
    Pick(mode, ByMouse);
    const QPair<TEdit*, bool> roles[] = {{Form->EditAngle, angle}, {Form->EditLargeurHaut, top}, {Form->EditLargeurBas, bottom}};
    // Enabled state and colour must agree: yellow for an entry, the button face colour for the
    // field that is computed.
    for (const auto& [field, entry] : roles) {
      QCOMPARE(field->isEnabled(), entry);
      QCOMPARE(field->Color(), entry ? clYellow : clBtnFace);
    }
    // These four are entries in all three modes, so their state and colour do not depend on the
    // one picked.
    for (TEdit* aqua : {Form->EditHauteurPravolin, Form->EdithauteurBarreau, Form->EditEpaisseurTraverse,
                        Form->EditEpaisseurBarre}) {
      QVERIFY(aqua->isEnabled());
      QCOMPARE(aqua->Color(), clAqua);
    }
    // Picking a mode changes roles and colours, not texts.
    QCOMPARE(Texts(), before);
  }

  void theModeHandlerRunsOncePerChangeOfSelection() {
    QSignalSpy clicks(Form->RadioGroup1, &TRadioGroup::Click);
    QTest::mouseClick(Form->RadioGroup1->Item(0), Qt::LeftButton);
    // Item 0 is already selected, so clicking it is no change and sends no signal.
    QCOMPARE(clicks.size(), 0);
    QVERIFY(Form->EditAngle->isEnabled());  // still the start state: the handler did not run
    QTest::mouseClick(Form->RadioGroup1->Item(1), Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QTest::mouseClick(Form->RadioGroup1->Item(1), Qt::LeftButton);
    QTest::keyClick(Form->RadioGroup1->Item(1), Qt::Key_Space);
    // Clicking or pressing Space on the selected item adds nothing to the count.
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(QApplication::focusWidget(), Form->RadioGroup1->Item(1));
    // Starting from item 1: Down gives 2, Right wraps to 0, Up wraps back to 2 and Left gives 1.
    // Left and Right act like Up and Down.
    for (const auto& [key, index] : {std::pair{Qt::Key_Down, 2}, {Qt::Key_Right, 0}, {Qt::Key_Up, 2}, {Qt::Key_Left, 1}}) {
      QTest::keyClick(QApplication::focusWidget(), key);
      QCOMPARE(Form->RadioGroup1->ItemIndex(), index);
      QCOMPARE(QApplication::focusWidget(), Form->RadioGroup1->Item(index));
    }
    // One change by mouse and four by keys.
    QCOMPARE(clicks.size(), 5);
  }

  // The angle computed in mode 0 becomes an entry of mode 1 just as it stands, so the user can go
  // on from a result. The bottom width keeps its 600 although it is now the value to be computed.
  void switchingModeAfterACalculationKeepsTheTexts() {
    TModalAnswerer watcher;
    Calculate();
    Pick(1, ByMouse);
    QCOMPARE(Form->EditAngle->text(), DefaultResult(0, "EditAngle"));
    QVERIFY(Form->EditAngle->isEnabled());
    QCOMPARE(Form->EditAngle->Color(), clYellow);
    QCOMPARE(Form->EditLargeurBas->text(), QStringLiteral("600"));
    QVERIFY(!Form->EditLargeurBas->isEnabled());
    QCOMPARE(Form->EditLargeurBas->Color(), clBtnFace);
  }

  void theKeyRuleInTheSixLengthFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    for (const char* field : {"EditLargeurHaut", "EditLargeurBas", "EditEpaisseurTraverse", "EditHauteurPravolin",
                              "EditEpaisseurBarre", "EdithauteurBarreau"}) {
      // Either separator key gives the one in force: with a comma in force "12.5" shows as "12,5",
      // and the next row checks the reverse.
      QTest::addRow("%s, comma separator", field) << field << ',' << "12.5" << "12,5";
      QTest::addRow("%s, full stop separator", field) << field << '.' << "12,5" << "12.5";
    }
    // The rule concerns the two separators alone; signs, letters and a semicolon reach the field
    // unchanged, to be refused later by the calculation.
    QTest::newRow("other keys pass") << "EditLargeurBas" << ',' << "-1;aE" << "-1;aE";
    // The angle field has no such rule, so the wrong separator stays as typed.
    QTest::newRow("angle field untouched, comma") << "EditAngle" << '.' << "7,5" << "7,5";
    QTest::newRow("angle field untouched, full stop") << "EditAngle" << ',' << "7.5" << "7.5";
  }

  void theKeyRuleInTheSixLengthFields() {
    QFETCH(QString, field);
    QFETCH(char, separator);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Set after the window was built: the rule has to look up the separator when a key arrives,
    // not when the field is created.
    DefinirSeparateurDecimal(separator);
    auto* edit = Control<TEdit>(field);
    edit->setFocus(Qt::TabFocusReason);
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
  }

  void theSeparatorInForceIsTheLastRead() {
    auto* edit = Form->EditLargeurBas;
    edit->setFocus(Qt::TabFocusReason);
    edit->clear();
    DefinirSeparateurDecimal(',');
    QTest::keyClicks(edit, QStringLiteral("1."));
    DefinirSeparateurDecimal('.');
    QTest::keyClicks(edit, QStringLiteral("2,"));
    // "1." was typed with a comma in force and gave "1,"; "2," typed with a full stop in force
    // gave "2.". What already stands in the field is not converted.
    QCOMPARE(edit->text(), QStringLiteral("1,2."));
    // Backspace passes through the same key handling and must still delete.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("1,2"));
  }

  void pastedTextKeepsItsCharacters() {
    DefinirSeparateurDecimal(',');
    QApplication::clipboard()->setText(QStringLiteral("1.5"));
    auto* edit = Form->EditLargeurHaut;
    edit->setFocus(Qt::TabFocusReason);
    edit->clear();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The rule works on key presses, so a pasted full stop stays even with a comma in force.
    QCOMPARE(edit->text(), QStringLiteral("1.5"));
  }

  void theToolButtonsKeysWorkFromAnywhereInTheWindow_data() {
    QTest::addColumn<QString>("focus");
    // A field handles many keys itself and a button handles others; the window's keys must get
    // past both.
    QTest::newRow("in a field") << "EditHauteurPravolin";
    QTest::newRow("on the close button") << "BitBtn1";
  }

  void theToolButtonsKeysWorkFromAnywhereInTheWindow() {
    QFETCH(QString, focus);
    QWidget* start = Control(focus);
    start->setFocus(Qt::TabFocusReason);
    // F9 calculates.
    QTest::keyClick(start, Qt::Key_F9);
    // Polled, since the button's action can come after the key event has returned. The Label3
    // check can then be immediate, as one calculation writes both.
    QTRY_COMPARE(Form->LabelHauteur->Caption(), DefaultResult(0, "LabelHauteur"));
    QCOMPARE(Form->Label3->Caption(), DefaultResult(0, "Label3"));
    // Using the key must not move the focus to the tool button.
    QCOMPARE(QApplication::focusWidget(), start);
    // Ctrl+P asks first; "Non" prints nothing.
    {
      // N is the letter of "Non"; it goes to whichever widget of the box has the focus.
      TModalAnswerer watcher({[](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_N); }});
      QTest::keyClick(start, Qt::Key_P, Qt::ControlModifier);
      QTRY_COMPARE(watcher.Seen().size(), 1);
      QCOMPARE(watcher.Seen()[0].Text, QString::fromUtf8("Impression de la fenêtre"));
      // Box turns null once the box is destroyed. The next key must wait for that, as the box
      // would otherwise still hold the keyboard.
      QTRY_VERIFY(!watcher.Seen()[0].Box);
    }
    // The window's keys act once it is the active window again.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form.get()));
    // F1 shows the About box.
    {
      TModalAnswerer watcher;
      QTest::keyClick(start, Qt::Key_F1);
      QTRY_COMPARE(watcher.Seen().size(), 1);
      // The one box made in init is shown, not a new one, so here its hiding is awaited and not
      // its destruction.
      QCOMPARE(watcher.Seen()[0].Box.data(), static_cast<QWidget*>(AboutBox));
      QTRY_VERIFY(!AboutBox->isVisible());
    }
    QTRY_COMPARE(QApplication::focusWidget(), start);
  }

  void noKeyOfTheWindowActsWhileABoxIsUp() {
    const QMap<QString, QString> before = Texts();
    int aboutShowings = 0;
    // This function runs while the About box is up: it sends the three keys to the box, gives a
    // delayed action time to show, notes whether the box is still there and closes it with Return.
    TModalAnswerer watcher(
        {[&](QWidget* box) {
          for (const auto& [key, modifiers] : {std::pair{Qt::Key_F9, Qt::NoModifier}, {Qt::Key_F1, Qt::NoModifier},
                                               {Qt::Key_P, Qt::ControlModifier}})
            QTest::keyClick(box->focusWidget(), key, modifiers);
          QTest::qWait(300);  // longer than a tool button's pressed look
          aboutShowings = AboutBox->isVisible() ? 1 : 0;
          QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        }});
    QTest::mouseClick(Form->SpeedButtonAbout, Qt::LeftButton);
    QCOMPARE(aboutShowings, 1);
    QCOMPARE(watcher.Seen().size(), 1);  // neither the question box nor a refused second showing
    // An F9 that got through would have written results into the window.
    QCOMPARE(Texts(), before);
  }

  void altWithALetterInAFieldChangesNothing_data() {
    QTest::addColumn<int>("key");
    // Letters are stored by their character code, below 0x100; Qt's codes for Backspace and Delete
    // lie far above. The test uses that limit to choose between the two keyClick overloads.
    for (const char letter : {'C', 'K', 'P', 'A', 'X'}) QTest::addRow("Alt+%c", letter) << int(letter);
    QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace);
    QTest::newRow("Alt+Delete") << int(Qt::Key_Delete);
  }

  void altWithALetterInAFieldChangesNothing() {
    QFETCH(int, key);
    auto* edit = Form->EditLargeurHaut;
    edit->setFocus(Qt::TabFocusReason);
    // Focus by Tab selects the whole text, so a letter typed or a deletion let through would wipe
    // out "400" and be noticed.
    QCOMPARE(edit->selectedText(), QStringLiteral("400"));
    if (key < 0x100)
      QTest::keyClick(edit, char(key), Qt::AltModifier);
    else
      QTest::keyClick(edit, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(edit->text(), QStringLiteral("400"));
    QCOMPARE(edit->selectedText(), QStringLiteral("400"));
    // None of the combinations may close the window either.
    QVERIFY(Form->isVisible());
  }

  void aScreenReaderHearsEachFigureWithItsUnitAfterACalculation() {
    TModalAnswerer watcher;
    Calculate();
    // The widths and the length are heard with "mm". The two angles get no unit here, their
    // sentence ending with the label's own text.
    const QPair<const char*, const char*> figures[] = {
        {"LabelLargeur1", "Largeur intérieure sous la traverse A : %1 mm"},
        {"LabelLargeur2", "Largeur intérieure au-dessus de la barre B : %1 mm"},
        {"LabelLargeur3", "Largeur intérieure sous la barre B : %1 mm"},
        {"LabelHauteur", "Longueur d'un pied : %1 mm"},
        {"Label2", "Angle entre le pied et la traverse : %1"},
        {"Label3", "Angle composé : %1"},
    };
    for (const auto& [name, heard] : figures)
      QCOMPARE(Control(QString::fromLatin1(name))->accessibleName(),
               QString::fromUtf8(heard).arg(DefaultResult(0, name)));
  }

  // The announcement opens with the value the mode computes: the angle, the bottom width or the
  // top width.
  void aCalculationIsAnnouncedComputedFieldFirst_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("computed");
    QTest::newRow("mode 0") << 0 << QStringLiteral("Angle d'écartement des pieds %1 degrés");
    QTest::newRow("mode 1") << 1 << QStringLiteral("Largeur basse %1 millimètres");
    QTest::newRow("mode 2") << 2 << QStringLiteral("Largeur haute %1 millimètres");
  }

  void aCalculationIsAnnouncedComputedFieldFirst() {
    QFETCH(int, mode);
    QFETCH(QString, computed);
    auto* announcement = Form->findChild<TAnnouncement*>();
    // The announcement exists from the start but is hidden until there is something to say.
    QVERIFY(announcement && !announcement->isVisible());
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(announcement);
    QCOMPARE(node->role(), QAccessible::Notification);
    if (mode != 0) Pick(mode, ByMouse);
    TModalAnswerer watcher;
    Calculate();
    // The field the mode computes, and so the one whose new text is spoken first.
    const char* target = mode == 0 ? "EditAngle" : mode == 1 ? "EditLargeurBas" : "EditLargeurHaut";
    QString expected = computed.arg(DefaultResult(mode, target));
    const QPair<const char*, const char*> figures[] = {
        {"LabelLargeur1", "Largeur intérieure sous la traverse A %1 millimètres"},
        {"LabelLargeur2", "Largeur intérieure au-dessus de la barre B %1 millimètres"},
        {"LabelLargeur3", "Largeur intérieure sous la barre B %1 millimètres"},
        {"LabelHauteur", "Longueur d'un pied %1 millimètres"},
        {"Label2", "Angle entre le pied et la traverse %1 degrés"},
        {"Label3", "Angle composé %1 degrés"},
    };
    // The parts are joined by ". ". A degree sign at the end of a figure is cut off because the
    // unit is spoken as a word: "7.1°" becomes "7.1 degrés".
    for (const auto& [name, spoken] : figures)
      expected += QStringLiteral(". ") + QString::fromUtf8(spoken).arg(DefaultResult(mode, name).chopped(
                                             DefaultResult(mode, name).endsWith(QChar(0xB0)) ? 1 : 0));
    QCOMPARE(node->text(QAccessible::Name), expected + QLatin1Char('.'));
    QVERIFY(announcement->isVisible());
    // Visible, so that readers take notice of it, yet without size, so that nothing appears in the
    // window.
    QCOMPARE(announcement->size(), QSize(0, 0));
    // A refusal announces nothing new: its box speaks.
    Type("EditHauteurPravolin", "x");
    TModalAnswerer refused;
    Calculate();
    // The name still holds the last good calculation's figures, not an empty or partial text.
    QCOMPARE(node->text(QAccessible::Name), expected + QLatin1Char('.'));
  }

  void theAboutButtonShowsTheBoxAndGivesTheFocusBack() {
    // The focus is put in a field first, so that there is a known place for it to return to.
    Form->EdithauteurBarreau->setFocus(Qt::TabFocusReason);
    TModalAnswerer watcher;
    QTest::mouseClick(Form->SpeedButtonAbout, Qt::LeftButton);
    QCOMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen()[0].Box.data(), static_cast<QWidget*>(AboutBox));
    QVERIFY(!AboutBox->isVisible());
    // Polled, because the window becomes active again, and gives back the focus, through events
    // that may arrive after the box has closed.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form->EdithauteurBarreau));
  }
};

PRAVOLIN_QTEST(BehaviourTest)
#include "BehaviourTest.moc"
