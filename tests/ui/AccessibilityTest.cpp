// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers read of the windows through Qt's accessibility: the
// items of a field's text at, before and after each offset, the fields' text
// and attributes, the mode items' names, the window's keys, the About box's
// texts and the boxes' roles.
#include <QAccessible>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "tests/support/ModalBoxes.h"
#include "tests/support/QtTestMain.h"
#include "ui/APropos.h"
#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Main.h"
#include "ui/MessageForm.h"

// QtTest keeps each data column's value in a QVariant, so both enums must be declared as metatypes
// before addColumn and QFETCH name them below.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(TTextSide)

class AccessibilityTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> Form;

  // Qt makes the interface on demand, keeps it in its own cache and owns it, so callers use the
  // pointer without deleting it.
  QAccessibleInterface* Node(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

private slots:
  // QtTest calls this before each test function and before each row of textItems, so text,
  // selection or mode changed by one test never reaches the next.
  void init() {
    Form = std::make_unique<TMainForm>();
    Form->show();
    // A window becomes active only once events have been processed, hence the wait. A failure here
    // makes QtTest skip the test function itself.
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
  }

  // Runs after failed tests too. Without the reset, the next init would build its window while the
  // old one was still alive, as assigning a unique_ptr frees the former object last.
  void cleanup() { Form.reset(); }

  // Offsets count from 0 and end is exclusive: "12 5.5" splits into the word items 0-2, 2-3 (the
  // gap) and 3-6. A valid offset with no item on the asked side expects an empty span, start equal
  // to end; an offset outside the text expects -1 and -1.
  void textItems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<TTextSide>("side");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const auto word = QAccessible::WordBoundary, character = QAccessible::CharBoundary;
    const auto at = TTextSide::At, before = TTextSide::Before, after = TTextSide::After;
    QTest::newRow("word at the start") << "12 5.5" << 0 << word << at << 0 << 2;
    QTest::newRow("the gap is an item") << "12 5.5" << 2 << word << at << 2 << 3;
    QTest::newRow("a decimal number is one word") << "12 5.5" << 4 << word << at << 3 << 6;
    // Offset 6 is the text's length, past its last character, yet a word is still expected there.
    // A character is not: see "character at the end: none".
    QTest::newRow("word at the end: the last") << "12 5.5" << 6 << word << at << 3 << 6;
    QTest::newRow("word before the end") << "12 5.5" << 6 << word << before << 3 << 6;
    QTest::newRow("word before a word") << "12 5.5" << 3 << word << before << 2 << 3;
    QTest::newRow("word after the first") << "12 5.5" << 1 << word << after << 2 << 3;
    // The empty span sits at the edge where the search ran out: 0-0 before the first word, 6-6
    // after the last.
    QTest::newRow("no word before the first") << "12 5.5" << 1 << word << before << 0 << 0;
    QTest::newRow("no word after the last") << "12 5.5" << 4 << word << after << 6 << 6;
    QTest::newRow("no word after the end") << "12 5.5" << 6 << word << after << 6 << 6;
    QTest::newRow("character at the end: none") << "400" << 3 << character << at << 3 << 3;
    QTest::newRow("character before the end") << "400" << 3 << character << before << 2 << 3;
    QTest::newRow("character after") << "400" << 1 << character << after << 2 << 3;
    // Sentence, line, paragraph and no boundary all take the text as one item, so the comma in
    // "7,1" splits nothing.
    QTest::newRow("sentence at the end") << "7,1" << 3 << QAccessible::SentenceBoundary << at << 0 << 3;
    QTest::newRow("the line is the whole text") << "7,1" << 1 << QAccessible::LineBoundary << at << 0 << 3;
    QTest::newRow("no line after it") << "7,1" << 0 << QAccessible::LineBoundary << after << 3 << 3;
    QTest::newRow("paragraph") << "7,1" << 3 << QAccessible::ParagraphBoundary << at << 0 << 3;
    QTest::newRow("no boundary") << "7,1" << 2 << QAccessible::NoBoundary << at << 0 << 3;
    // With a length of 0, offset 0 is both start and end and therefore valid: the result is 0-0,
    // not -1 and -1.
    QTest::newRow("empty text, word") << "" << 0 << word << at << 0 << 0;
    QTest::newRow("empty text, character before") << "" << 0 << character << before << 0 << 0;
    QTest::newRow("empty text, line after") << "" << 0 << QAccessible::LineBoundary << after << 0 << 0;
    QTest::newRow("offset before the text") << "400" << -1 << word << at << -1 << -1;
    // For "400" the offsets 0 to 3 are valid, 3 being the end; 4 is the first one past it.
    QTest::newRow("offset past the end") << "400" << 4 << word << before << -1 << -1;
  }

  void textItems() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(TTextSide, side);
    QFETCH(int, start);
    QFETCH(int, end);
    const TTextSpan span = TextItem(text, offset, boundary, side);
    QCOMPARE(span.Start, start);
    QCOMPARE(span.End, end);
  }

  void aFieldIsReadWithItsWholeValue() {
    Form->EditAngle->setText(QStringLiteral("7.1"));
    QAccessibleInterface* field = Node(Form->EditAngle);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), QString::fromUtf8("Angle d'écartement des pieds"));
    QCOMPARE(field->text(QAccessible::Value), QStringLiteral("7.1"));
    QVERIFY(field->state().editable && field->state().focusable);
    QAccessibleTextInterface* text = field->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 3);
    int start = 0, end = 0;
    // The loop includes 3, the offset after the last character, where a caret can stand. At each
    // offset the attributes are empty and their run covers the whole text, 0-3.
    for (int offset = 0; offset <= 3; ++offset) {
      QCOMPARE(text->attributes(offset, &start, &end), QString());
      QCOMPARE(QPair(start, end), QPair(0, 3));
    }
    QCOMPARE(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end), QStringLiteral("7.1"));
    QCOMPARE(text->textBeforeOffset(3, QAccessible::CharBoundary, &start, &end), QStringLiteral("1"));
    // The caret and the selection are the field's.
    text->setSelection(0, 1, 3);
    // The selection runs from 1 up to but not including 3, which leaves out the "7" and takes the
    // point and the "1".
    QCOMPARE(Form->EditAngle->selectedText(), QStringLiteral(".1"));
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(1, 3));
    text->setCursorPosition(2);
    QCOMPARE(text->cursorPosition(), 2);
    // A character's place on the screen lies within the field, in order.
    const QRect field1 = text->characterRect(1), field2 = text->characterRect(2);
    // characterRect answers in screen coordinates, so the field's own rectangle is moved to the
    // screen before the two are compared.
    QVERIFY(Form->EditAngle->rect().translated(Form->EditAngle->mapToGlobal(QPoint(0, 0))).contains(field1.center()));
    QVERIFY(field1.left() < field2.left());
    // The way back from a point to an offset: the middle of character 2 must give 2 again.
    QCOMPARE(text->offsetAtPoint(field2.center()), 2);
  }

  void theModeItemsAreNamedByTheirOwnText() {
    auto* group = Form->RadioGroup1;
    QAccessibleInterface* groupNode = Node(group);
    QCOMPARE(groupNode->text(QAccessible::Name), QStringLiteral("Votre choix"));
    // A panel would be named again by each item it holds (Orca 48).
    QCOMPARE(groupNode->role(), QAccessible::List);
    for (int i = 0; i < group->Count(); ++i) {
      QAccessibleInterface* item = Node(group->Item(i));
      QCOMPARE(item->role(), QAccessible::RadioButton);
      QCOMPARE(item->text(QAccessible::Name), group->Item(i)->text());
      // A new window starts with its first item selected, and init has just made this one.
      QCOMPARE(item->state().checked, i == 0);
      QVERIFY(item->relations(QAccessible::Label).isEmpty());
    }
    // Pressed by a reader, an item selects its mode.
    Node(group->Item(2))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press went through the accessible action, not a mouse click, and must have the same
    // effects: the index moves to 2 and that mode disables EditLargeurHaut.
    QCOMPARE(group->ItemIndex(), 2);
    QVERIFY(!Form->EditLargeurHaut->isEnabled());
  }

  void theWindowNamesTheToolButtonsKeys() {
    QAccessibleInterface* frame = Node(Form.get());
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Description),
             QStringLiteral("Touches : Calculer F9, Impression de la forme Ctrl+P, A Propos F1."));
    // The same keys as in the description above; each button must also report its own, as exactly
    // one binding.
    const QPair<TSpeedButton*, const char*> keys[] = {
        {Form->SpeedButtonCalcul, "F9"}, {Form->SpeedButtonPrint, "Ctrl+P"}, {Form->SpeedButtonAbout, "F1"}};
    for (const auto& [button, key] : keys) {
      QAccessibleActionInterface* actions = Node(button)->actionInterface();
      QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{key});
    }
  }

  void theAboutBoxNamesEveryText() {
    // The box is never shown, as its names can be read once it is built. Being local, it is
    // destroyed before cleanup deletes its parent window, which would otherwise delete it as a
    // child.
    TAboutBox box(Form.get());
    const QPair<const char*, const char*> names[] = {
        {"ProgramIcon", "Bandeau : Pravolin, calcul des pieds obliques"},
        {"ProductName", "Programme : Pravolin"},
        {"Version", "Version du programme : 1.0"},
        {"Copyright", "© Quellamor — licence GPL 3 ou ultérieure"},
        {"Comments", "Auteur : Quellamor"},
    };
    // Controls are found by object name, so renaming one in the box breaks its row here. The
    // expected names hold accents and a dash, hence fromUtf8.
    for (const auto& [control, name] : names)
      QCOMPARE(Node(box.findChild<QWidget*>(QString::fromLatin1(control)))->text(QAccessible::Name),
               QString::fromUtf8(name));
  }

  void theErrorBoxIsAnAlertWithANamedIcon() {
    // The three functions share one signature, so one loop can drive them all. A null Icon means
    // that the box has no icon label.
    const struct {
      int (*Show)(const QString&, const QString&);
      QAccessible::Role Role;
      const char* Icon;
    } boxes[] = {{ShowErrorMessage, QAccessible::AlertMessage, "Erreur"},
                 {ShowMessage, QAccessible::Dialog, nullptr},
                 {AskYesNo, QAccessible::Dialog, "Information"}};
    for (const auto& box : boxes) {
      // Set up before Show, as the checks have to run while the box is open; pressing Enter at the
      // end closes it and lets Show return.
      TModalAnswerer watcher({[&box, this](QWidget* shown) {
        QCOMPARE(Node(shown)->role(), box.Role);
        auto* icon = shown->findChild<QLabel*>(QStringLiteral("Image"));
        // A missing icon gives an empty string, and so does fromLatin1 of a null pointer, which
        // lets one comparison serve boxes with and without an icon.
        QCOMPARE(icon ? Node(icon)->text(QAccessible::Name) : QString(), QString::fromLatin1(box.Icon));
        TModalAnswerer::PressEnter(shown);
      }});
      box.Show(QStringLiteral("Pravolin"), QStringLiteral("Texte"));
      // Shows that the checks above really ran, and for one box only; each pass has its own
      // watcher, so the count starts afresh.
      QCOMPARE(watcher.Seen().size(), 1);
    }
  }
};

// Registration happens while the executable's static variables are initialised, so the class is
// known before main starts.
PRAVOLIN_QTEST(AccessibilityTest)
#include "AccessibilityTest.moc"
