// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Accessibility.h"

#include <QAccessibleWidget>
#include <QRadioButton>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "ui/Controls.h"
#include "ui/MessageForm.h"

namespace {

// The edges of a single-line text's items of one kind, from 0 to its length
// (only 0 for an empty text). Words and the gaps between them are items of
// their own, as are graphemes and sentences; the line and the paragraph are
// the whole text. The edges are found going forward only: Qt's own search
// goes back and forth and never ends at the end of the text.
QList<int> ItemEdges(const QString& text, QAccessible::TextBoundaryType boundary) {
  QList<int> edges{0};
  QTextBoundaryFinder::BoundaryType kind;
  switch (boundary) {
    case QAccessible::CharBoundary: kind = QTextBoundaryFinder::Grapheme; break;
    case QAccessible::WordBoundary: kind = QTextBoundaryFinder::Word; break;
    case QAccessible::SentenceBoundary: kind = QTextBoundaryFinder::Sentence; break;
    default:
      if (!text.isEmpty()) edges.append(text.size());
      return edges;
  }
  QTextBoundaryFinder finder(kind, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    // Between two spaces lies no word edge: the gap is one item.
    const bool edge = kind != QTextBoundaryFinder::Word ||
                      finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
    if (edge || at == text.size()) edges.append(int(at));
  }
  return edges;
}

// A line edit read by screen readers: its value as the text, its items found
// at once at every offset, and one run of attributes over the whole value. A
// password field gives its bullets, never the password.
class TEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit TEditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text which) const override {
    return which == QAccessible::Value ? Edit()->displayText() : QAccessibleWidget::text(which);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Edit()->isReadOnly();
    state.readOnly = Edit()->isReadOnly();
    state.selectableText = true;
    state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
    return state;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && Edit()->hasSelectedText()) {
      *start = Edit()->selectionStart();
      *end = Edit()->selectionEnd();
    }
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) Edit()->setSelection(start, end - start);
  }

  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

  QString text(int start, int end) const override { return Edit()->displayText().mid(start, end - start); }
  int characterCount() const override { return int(Edit()->displayText().size()); }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return Item(offset, boundary, TTextSide::At, start, end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return Item(offset, boundary, TTextSide::Before, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return Item(offset, boundary, TTextSide::After, start, end);
  }

  QRect characterRect(int offset) const override {
    return Edit()->CharacterRect(offset).translated(Edit()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override { return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point)); }

  void scrollToSubstring(int start, int end) override {
    Edit()->setCursorPosition(end);
    Edit()->setCursorPosition(start);
  }

  // The field's text has one look from end to end.
  QString attributes(int offset, int* start, int* end) const override {
    const int length = characterCount();
    *start = *end = -1;
    if (offset >= 0 && offset <= length) {
      *start = 0;
      *end = length;
    }
    return QString();
  }

private:
  TEdit* Edit() const { return static_cast<TEdit*>(widget()); }

  QString Item(int offset, QAccessible::TextBoundaryType boundary, TTextSide side, int* start, int* end) const {
    const QString value = Edit()->displayText();
    const TTextSpan span = TextItem(value, offset, boundary, side);
    *start = span.Start;
    *end = span.End;
    return span.Start < 0 ? QString() : value.mid(span.Start, span.End - span.Start);
  }
};

// A mode item: named by its own text alone. Qt labels every button of a
// captioned group with the group's caption, which readers then say in place
// of the item's text.
class TRadioItemAccessible : public QAccessibleWidget {
public:
  explicit TRadioItemAccessible(QRadioButton* item) : QAccessibleWidget(item, QAccessible::RadioButton) {}

  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Name && Item()->accessibleName().isEmpty())
      return QString(Item()->text()).remove(QLatin1Char('&'));
    return QAccessibleWidget::text(which);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Item()->isChecked();
    return state;
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto related = QAccessibleWidget::relations(match);
    QAccessibleInterface* group = parent();
    related.removeIf([group](const auto& relation) {
      return relation.second == QAccessible::Label && relation.first == group;
    });
    return related;
  }

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == pressAction())
      Item()->click();
    else
      QAccessibleWidget::doAction(action);
  }

private:
  QRadioButton* Item() const { return static_cast<QRadioButton*>(widget()); }
};

// The mode group: a list of the modes, named by its caption. Orca 48 says
// the name of the panel that holds a radio button with each item it reads,
// unless the items tell it they belong together, which Qt's bridge cannot;
// as a panel the group was named twice as the focus entered it (once as the
// panel entered) and again at each arrow key. A list is named once, as the
// focus enters it.
class TRadioGroupAccessible : public QAccessibleWidget {
public:
  explicit TRadioGroupAccessible(TRadioGroup* group) : QAccessibleWidget(group, QAccessible::List) {}

  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Name && Group()->accessibleName().isEmpty())
      return QString(Group()->title()).remove(QLatin1Char('&'));
    return QAccessibleWidget::text(which);
  }

private:
  TRadioGroup* Group() const { return static_cast<TRadioGroup*>(widget()); }
};

QAccessibleInterface* ProgramAccessible(const QString& className, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // Screen readers meet the main window as an application's frame, not as a
  // bare widget.
  if (className == QLatin1String("TMainForm")) return new QAccessibleWidget(widget, QAccessible::Window);
  if (className == QLatin1String("TEdit")) return new TEditAccessible(static_cast<TEdit*>(widget));
  if (className == QLatin1String("TAnnouncement")) return new QAccessibleWidget(widget, QAccessible::Notification);
  if (className == QLatin1String("TMessageForm") && static_cast<TMessageForm*>(widget)->IsAlert())
    return new QAccessibleWidget(widget, QAccessible::AlertMessage);
  if (className == QLatin1String("TRadioGroup")) return new TRadioGroupAccessible(static_cast<TRadioGroup*>(widget));
  if (className == QLatin1String("QRadioButton") && qobject_cast<TRadioGroup*>(widget->parentWidget()))
    return new TRadioItemAccessible(static_cast<QRadioButton*>(widget));
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(ProgramAccessible), true);
}

bool IsFigureValue(const QString& text) {
  const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  return first < text.size() && text.at(first).isDigit();
}

QString SpokenFigure(const QString& measure, QString value, QString unit) {
  if (value.endsWith(QChar(0xB0))) {
    value.chop(1);
    unit = QString(QChar(0xB0));
  }
  const bool number = IsFigureValue(value);
  QString spoken = measure + QLatin1Char(' ') + value;
  if (number && unit == QLatin1String("mm")) spoken += QString::fromUtf8(" millimètres");
  if (number && unit == QString(QChar(0xB0))) spoken += QString::fromUtf8(" degrés");
  return spoken;
}

TTextSpan TextItem(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TTextSide side) {
  const int length = int(text.size());
  if (offset < 0 || offset > length) return {-1, -1};
  const QList<int> edges = ItemEdges(text, boundary);
  const int items = int(edges.size()) - 1;
  // The item holding the offset; at the end of the text, the place after the last item.
  const int here = int(std::upper_bound(edges.begin(), edges.end(), offset) - edges.begin()) - 1;
  int item = here;
  switch (side) {
    case TTextSide::At:
      if (offset == length) item = boundary == QAccessible::CharBoundary ? items : items - 1;
      break;
    case TTextSide::Before: item = here - 1; break;
    case TTextSide::After: item = here + 1; break;
  }
  if (item < 0) return {0, 0};
  if (item >= items) return {length, length};
  return {edges[item], edges[item + 1]};
}

TAnnouncement::TAnnouncement(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
  hide();
}

void TAnnouncement::Announce(const QString& text) {
  setAccessibleName(text);
  // Readers speak a notification as it shows.
  hide();
  show();
}
