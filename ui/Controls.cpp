// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Controls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

#include "assets/Pictures.h"
#include "ui/Accessibility.h"

namespace {

// Qt's line edit keeps this gap between its frame and its text; the program's
// fields put the text right against the frame.
constexpr int LineEditInnerMargin = 2;

// Qt's raster engine paints fewer than 96 rows at once on the calling thread.
constexpr int PaintBand = 64;

void SetColorInEveryGroup(QWidget* widget, QPalette::ColorRole role, QRgb color) {
  QPalette palette = widget->palette();
  palette.setColor(role, QColor(color));
  widget->setPalette(palette);
}

}  // namespace

QSize TextBlockSize(const QFont& font, const QString& text, int wrapWidth, int lineHeight) {
  const QRect ink = QFontMetrics(font).boundingRect(QRect(0, 0, wrapWidth, 0), Qt::TextWordWrap, text);
  // The lines as a label breaks them: at its line feeds, then at word
  // boundaries within the width.
  QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrapWidth);
    ++lines;
  }
  layout.endLayout();
  return {ink.width(), lines * lineHeight};
}

QPalette ClassicPalette() {
  QPalette p;
  const auto set = [&p](QPalette::ColorRole role, QRgb color) { p.setColor(role, QColor(color)); };
  set(QPalette::Window, clBtnFace);
  set(QPalette::WindowText, clWindowText);
  set(QPalette::Base, clWindow);
  set(QPalette::AlternateBase, clBtnFace);
  set(QPalette::Text, clWindowText);
  set(QPalette::PlaceholderText, clGrayText);
  set(QPalette::Button, clBtnFace);
  set(QPalette::ButtonText, clWindowText);
  set(QPalette::BrightText, clWhite);
  set(QPalette::Light, clBtnHighlight);
  set(QPalette::Midlight, clBtnFace);
  set(QPalette::Mid, clBtnShadow);
  set(QPalette::Dark, clBtnShadow);
  set(QPalette::Shadow, cl3DDkShadow);
  set(QPalette::Highlight, clHighlight);
  set(QPalette::HighlightedText, clHighlightText);
  set(QPalette::ToolTipBase, clInfoBk);
  set(QPalette::ToolTipText, clInfoText);
  set(QPalette::Link, clBlue);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor(clGrayText));
  return p;
}

namespace {

// An indexed picture as opaque 32-bit pixels, each looked up in its colour table.
QImage ExpandColours(const QImage& indexed) {
  QImage expanded(indexed.size(), QImage::Format_RGB32);
  expanded.setDevicePixelRatio(indexed.devicePixelRatio());
  QRgb table[256] = {};
  const QList<QRgb> colours = indexed.colorTable();
  for (qsizetype i = 0; i < std::min<qsizetype>(colours.size(), 256); ++i) table[i] = colours[i] | 0xFF000000u;
  const int width = indexed.width();
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* source = indexed.constScanLine(y);
    auto* line = reinterpret_cast<QRgb*>(expanded.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = table[source[x]];
  }
  return expanded;
}

}  // namespace

bool TScaledPicture::Choose(qreal devicePixelRatio) {
  const int scale = PictureScale(devicePixelRatio);
  if (scale == Scale || !Loader) return false;
  FPicture = Loader(scale);
  Scale = scale;
  return true;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(TScaledPicture::TLoader picture) {
  Source = TScaledPicture(picture);
  FollowScale();
  update();
}

void TImage::FollowScale() {
  if (!Source.Choose(devicePixelRatioF())) return;
  // Kept once, in the format the window is painted in, so that painting is a
  // plain copy: a picture of few colours is looked up into 32-bit pixels here
  // rather than at each painting, where Qt would convert it again, sharing a
  // large one out among threads of a pool it starts for the purpose.
  const QImage picture = Source.Take();
  if (picture.format() == QImage::Format_Indexed8)
    FPicture = ExpandColours(picture);
  else
    FPicture = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                         : picture.convertToFormat(QImage::Format_RGB32);
}

void TImage::paintEvent(QPaintEvent* event) {
  FollowScale();
  const qreal ratio = devicePixelRatioF();
  QPainter painter(this);
  // In bands, each painted on this thread: Qt would share out a larger area
  // among threads of a pool started for the purpose, whose memory outweighs
  // the gain.
  const qreal scale = FPicture.devicePixelRatio();
  const QRect logical(QPoint(0, 0), FPicture.deviceIndependentSize().toSize());
  const QRect shown = event->rect() & logical;
  if (scale == 1 && ratio == 1) {
    for (int y = shown.top(); y <= shown.bottom(); y += PaintBand) {
      const QRect band(shown.left(), y, shown.width(), std::min(PaintBand, shown.bottom() + 1 - y));
      painter.drawImage(band.topLeft(), FPicture, band);
    }
    return;
  }
  // The whole picture onto its logical place, clipped to bands of fewer
  // device rows: one to one on a screen of the picture's scale, smoothly
  // resampled on a screen between scales.
  if (ratio != scale) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int rows = std::max(1, int(PaintBand / ratio));
  for (int y = shown.top(); y <= shown.bottom(); y += rows) {
    painter.setClipRect(QRect(shown.left(), y, shown.width(), std::min(rows, shown.bottom() + 1 - y)));
    painter.drawImage(QRectF(logical), FPicture);
  }
}

TLabel::TLabel(QWidget* parent, TAlignment alignment, int lineHeight)
    : QLabel(parent), FAlignment(alignment), LineHeight(lineHeight) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMargin(0);
  setIndent(0);
  setAutoFillBackground(true);
}

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  AutoSize();
  Announce();
}

void TLabel::SetFigure(const QString& measure, const QString& unit) {
  Measure = measure;
  Unit = unit;
  setAccessibleDescription(measure);
  Announce();
}

void TLabel::Announce() {
  if (Measure.isEmpty()) return;
  // A caption that is no value yet ("Calcul", "???") goes without the unit.
  const QString caption = text();
  const QString unit = IsFigureValue(caption) && !Unit.isEmpty() ? QLatin1Char(' ') + Unit : QString();
  // Setting the name tells screen readers that it changed.
  setAccessibleName(Measure + QStringLiteral(" : ") + caption + unit);
}

QString TLabel::Spoken() const { return SpokenFigure(Measure, text(), Unit); }

void TLabel::SetColor(QRgb color) { SetColorInEveryGroup(this, QPalette::Window, color); }

void TLabel::SetFontColor(QRgb color) { SetColorInEveryGroup(this, QPalette::WindowText, color); }

void TLabel::AutoSize() {
  const int width = std::max(indent(), 0) + fontMetrics().horizontalAdvance(text());
  const QRect old = geometry();
  const int left = FAlignment == taRightJustify ? old.x() + old.width() - width : old.x();
  setGeometry(left, old.y(), width, LineHeight);
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setTextMargins(-LineEditInnerMargin, 0, 0, 0);
  SetColor(clWindow);
}

void TEdit::SetColor(QRgb color) {
  FColor = color;
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor(color));
  // The selection shows only while the field holds the focus.
  p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(color));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
  setPalette(p);
}

QRect TEdit::CharacterRect(int offset) const {
  // The caret's place gives where the text starts, however far it is scrolled.
  const QString shown = displayText();
  const QFontMetrics metrics = fontMetrics();
  const QRect caret = cursorRect();
  const int origin = caret.center().x() - metrics.horizontalAdvance(shown.left(cursorPosition()));
  return QRect(origin + metrics.horizontalAdvance(shown.left(offset)), caret.top(),
               metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height());
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  // An accelerator of the window never arrives here; any other key with Alt
  // stops here, doing nothing.
  if (event->modifiers() & Qt::AltModifier) return;
  const QString typed = event->text();
  if (!OnKeyPress || typed.size() != 1 || typed.front().unicode() > 0xFF) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const char original = static_cast<char>(typed.front().unicode());
  char key = original;
  OnKeyPress(this, key);
  if (key == original) {
    QLineEdit::keyPressEvent(event);
  } else if (key != '\0') {
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(QChar::fromLatin1(key)),
                       event->isAutoRepeat(), event->count());
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
  }
}

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

void TSpeedButton::SetGlyph(TScaledPicture::TLoader glyph) {
  Glyph = TScaledPicture(glyph);
  FollowScale();
  update();
}

void TSpeedButton::FollowScale() {
  if (Glyph.Choose(devicePixelRatioF())) Shown = NormalGlyph(Glyph.Picture());
}

void TSpeedButton::SetHint(const QString& hint) {
  FHint = hint;
  setAccessibleName(hint);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state &= ~QStyle::State_HasFocus;
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
  FollowScale();
  const qreal ratio = devicePixelRatioF();
  const QSize glyph = Shown.deviceIndependentSize().toSize();
  QPoint at((width() - glyph.width()) / 2, (height() - glyph.height()) / 2);
  if (isDown()) at += QPoint(1, 1);
  if (ratio != Shown.devicePixelRatio()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(at, Shown);
}

TBitBtn::TBitBtn(QWidget* parent, TBitBtnKind, TScaledPicture::TLoader glyph) : QPushButton(parent), Glyph(glyph) {
  setText(QStringLiteral("&Fermer"));
  FollowScale();
  // The normal image's logical size: half the glyph's width.
  const QSize whole = Glyph.Picture().deviceIndependentSize().toSize();
  setIconSize(QSize(whole.width() / 2, whole.height()));
  connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}

void TBitBtn::FollowScale() {
  if (Glyph.Choose(devicePixelRatioF())) setIcon(QIcon(NormalGlyph(Glyph.Picture())));
}

QChar TBitBtn::Accelerator() const {
  const QString caption = text();
  const qsizetype at = caption.indexOf(QLatin1Char('&'));
  return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
}

int TBitBtn::CaptionWidth() const { return fontMetrics().horizontalAdvance(QString(text()).remove(QLatin1Char('&'))); }

QRect TBitBtn::GlyphRect() const {
  const QSize glyph = iconSize();
  const int left = (width() - (glyph.width() + Spacing + CaptionWidth())) / 2;
  return QRect(QPoint(left, (height() - glyph.height()) / 2), glyph);
}

QRect TBitBtn::CaptionRect() const {
  const int lineHeight = fontMetrics().height();
  return QRect(GlyphRect().right() + 1 + Spacing, (height() - lineHeight) / 2, CaptionWidth(), lineHeight);
}

void TBitBtn::paintEvent(QPaintEvent*) {
  // The face and the focus mark as the style draws a push button's; the
  // label laid out here.
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  QPoint shift;
  if (option.state & (QStyle::State_Sunken | QStyle::State_On))
    shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                   style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  // On a screen of another scale than the glyph's, the glyph of that scale
  // (setting the icon asks for one more painting, once).
  FollowScale();
  const qreal ratio = devicePixelRatioF();
  const QRect glyph = GlyphRect().translated(shift);
  const QPixmap shown = icon().pixmap(iconSize(), ratio, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  if (ratio != shown.devicePixelRatio()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(glyph.topLeft(), shown);
  int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
  if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) flags |= Qt::TextHideMnemonic;
  painter.drawItemText(CaptionRect().translated(shift), flags, palette(), isEnabled(), text(), QPalette::ButtonText);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

TBanner::TBanner(QWidget* parent, TScaledPicture::TLoader source) : QLabel(parent), Source(source) {
  // Stretched to the label, which is as large as the picture's logical size:
  // a picture of another scale than the screen's is resampled smoothly.
  setScaledContents(true);
}

void TBanner::FollowScale() {
  if (Source.Choose(devicePixelRatioF())) setPixmap(QPixmap::fromImage(Source.Picture()));
}

void TBanner::showEvent(QShowEvent* event) {
  FollowScale();
  QLabel::showEvent(event);
}

void TBanner::paintEvent(QPaintEvent* event) {
  FollowScale();
  QLabel::paintEvent(event);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
}

void TPanel::AlignTop() {
  parentWidget()->installEventFilter(this);
  setGeometry(0, 0, parentWidget()->width(), height());
}

bool TPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) resize(parentWidget()->width(), height());
  return false;
}

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int lineHeight)
    : QGroupBox(caption, parent), LineHeight(lineHeight) {
  for (int i = 0; i < items.size(); ++i) {
    auto* item = new QRadioButton(items[i], this);
    item->setFocusPolicy(Qt::ClickFocus);
    item->installEventFilter(this);
    connect(item, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Selected(i);
    });
    Items.append(item);
  }
}

int TRadioGroup::ItemIndex() const {
  for (int i = 0; i < Items.size(); ++i)
    if (Items[i]->isChecked()) return i;
  return -1;
}

void TRadioGroup::SetItemIndex(int index) { Items.at(index)->setChecked(true); }

void TRadioGroup::Selected(int index) {
  for (int i = 0; i < Items.size(); ++i) Items[i]->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
  emit Click();
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  int step = 0;
  if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
  if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
  const int from = Items.indexOf(static_cast<QRadioButton*>(watched));
  if (step == 0 || from < 0) return false;
  QRadioButton* to = Items[(from + step + Items.size()) % Items.size()];
  to->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  to->setChecked(true);
  return true;
}

void TRadioGroup::SetBounds(const QRect& bounds) {
  setGeometry(bounds);
  ArrangeItems();
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeItems();
}

void TRadioGroup::ArrangeItems() {
  if (Items.isEmpty()) return;
  // The items share the height below the caption line evenly; what is left
  // over goes half above them.
  const int free = height() - LineHeight - 5;
  const int itemHeight = free / Items.size();
  const int top = LineHeight + 1 + (free - itemHeight * Items.size()) / 2;
  for (int i = 0; i < Items.size(); ++i) Items[i]->setGeometry(8, top + i * itemHeight, width() - 10, itemHeight);
}
