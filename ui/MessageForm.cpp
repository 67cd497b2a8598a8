// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Placement.h"
#include "ui/WindowManager.h"

namespace {

// Spacing in pixels at 96 pixels per inch.
constexpr int Margin = 12;         // around the contents
constexpr int IconGap = 12;    // between the icon and the text
constexpr int ButtonRowGap = 16;  // between the text and the row of buttons
constexpr int ButtonGap = 6;
constexpr QSize MinButtonSize(75, 23);

QString Title;
QPointer<QWidget> MainWindow;

}  // namespace

QWidget* BoxOwner() { return MainWindow ? MainWindow.data() : QApplication::activeWindow(); }

void SetApplicationTitle(const QString& title) { Title = title; }

QString ApplicationTitle() { return Title; }

void SetMainWindow(QWidget* window) { MainWindow = window; }

TMessageForm::TMessageForm(const QString& caption, const QString& text, TIcon icon,
                           std::initializer_list<TButtonDesc> buttons, int defaultResult,
                           int cancelResult)
    : QDialog(BoxOwner(), FixedDialogFrame), Alert(icon == icError) {
  InstallAccessibleInterfaces();
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);

  auto* content = new QHBoxLayout;
  content->setSpacing(IconGap);
  if (icon != icNone) {
    auto* image = new QLabel(this);
    image->setObjectName("Image");
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const auto pixmap = icon == icError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    image->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(side, side));
    image->setAccessibleName(icon == icError ? QStringLiteral("Erreur") : QStringLiteral("Information"));
    content->addWidget(image, 0, Qt::AlignTop);
  }
  auto* message = new QLabel(this);
  message->setObjectName("Message");
  message->setTextFormat(Qt::PlainText);  // shown as it stands, never read as markup
  message->setFont(QApplication::font("QMessageBoxLabel"));
  message->setText(text);
  message->setWordWrap(true);
  // Lines break at word boundaries where they would pass half the screen's width.
  const int wrapWidth = ProgramScreen()->geometry().width() / 2;
  message->setFixedSize(TextBlockSize(message->font(), text, wrapWidth, message->fontMetrics().height()));
  content->addWidget(message, 0, Qt::AlignVCenter);
  content->addStretch();

  auto* row = new QHBoxLayout;
  row->setSpacing(ButtonGap);
  row->addStretch();
  QSize buttonSize = MinButtonSize;
  for (const TButtonDesc& b : buttons) {
    auto* button = new QPushButton(b.Caption, this);
    button->setObjectName(b.Name);
    connect(button, &QPushButton::clicked, this, [this, result = b.Result] { done(result); });
    if (b.Result == defaultResult) {
      button->setDefault(true);
      button->setFocus();
    }
    if (b.Result == cancelResult) CancelButton = button;
    buttonSize = buttonSize.expandedTo(button->sizeHint());
    Buttons.append(button);
    row->addWidget(button);
  }
  for (QPushButton* button : Buttons) button->setFixedSize(buttonSize);  // all of one width
  row->addStretch();

  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetFixedSize);
  column->setContentsMargins(Margin, Margin, Margin, Margin);
  column->setSpacing(ButtonRowGap);
  column->addLayout(content);
  column->addLayout(row);
  column->activate();
}

int ExecuteModal(QDialog* dialog) {
  const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
  MarkAsBox(dialog);
  const TBoxKeeper keeper(dialog, BoxOwner());
  int result = dialog->exec();
  // Nothing set a result: the box was closed, or the program is ending and
  // left the box on the screen.
  if (result == 0) {
    dialog->hide();
    result = mrCancel;
  }
  // Without a window manager to do it, nothing would give the activation back;
  // the window then puts the focus back on its own focused control.
  const QWidget* active = QApplication::activeWindow();
  if (previouslyActive && (!active || active == dialog)) previouslyActive->activateWindow();
  return result;
}

int TMessageForm::ShowModal() {
  CenterOnScreen(this);
  return ExecuteModal(this);
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    CancelButton->click();
    return;
  }
  // With Alt the button's own shortcut answers; the marked letter alone does too.
  if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    for (QPushButton* button : Buttons) {
      const QKeySequence letter = QKeySequence::mnemonic(button->text());
      if (!letter.isEmpty() && letter[0].key() == event->key()) {
        button->click();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

int ShowMessage(const QString& caption, const QString& text) {
  TMessageForm box(caption, text, TMessageForm::icNone, {{"OK", QStringLiteral("OK"), mrOk}}, mrOk,
                   mrOk);
  return box.ShowModal();
}

int ShowErrorMessage(const QString& caption, const QString& text) {
  TMessageForm box(caption, text, TMessageForm::icError, {{"OK", QStringLiteral("OK"), mrOk}}, mrOk,
                   mrOk);
  return box.ShowModal();
}

int AskYesNo(const QString& caption, const QString& text) {
  TMessageForm box(caption, text, TMessageForm::icInformation,
                   {{"Oui", QStringLiteral("&Oui"), mrYes}, {"Non", QStringLiteral("&Non"), mrNo}},
                   mrYes, mrNo);
  return box.ShowModal();
}
