// SPDX-License-Identifier: GPL-3.0-or-later
// The control kinds the windows are built from, where Qt's own widgets behave
// otherwise: opaque self-sizing labels, entry fields without inner margin,
// raised tool buttons that never take the focus, the mode group, the bevelled
// tool bar, the stock close button and plain pictures.
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRgb>

#include <functional>
#include <utility>

class QRadioButton;

// The classic desktop colours the program draws with, whatever the desktop theme.
constexpr QRgb clBlack = qRgb(0, 0, 0);
constexpr QRgb clWhite = qRgb(255, 255, 255);
constexpr QRgb clYellow = qRgb(255, 255, 0);
constexpr QRgb clAqua = qRgb(0, 255, 255);
constexpr QRgb clBlue = qRgb(0, 0, 255);
constexpr QRgb clRed = qRgb(255, 0, 0);
constexpr QRgb clBtnFace = qRgb(212, 208, 200);
constexpr QRgb clBtnHighlight = clWhite;
constexpr QRgb clBtnShadow = qRgb(128, 128, 128);
constexpr QRgb cl3DDkShadow = qRgb(64, 64, 64);
constexpr QRgb clWindow = clWhite;
constexpr QRgb clWindowText = clBlack;
constexpr QRgb clCaptionText = clWhite;
constexpr QRgb clGrayText = qRgb(128, 128, 128);
constexpr QRgb clHighlight = qRgb(10, 36, 106);
constexpr QRgb clHighlightText = clWhite;
constexpr QRgb clInfoBk = qRgb(255, 255, 225);
constexpr QRgb clInfoText = clBlack;

// The palette of those colours, for the whole program.
QPalette ClassicPalette();

// The box a text takes in the font: its lines broken at word boundaries within
// wrapWidth, as wide as the widest line's ink and lineHeight pixels a line.
// The height is counted in the face's own line height, never taken from the
// rounding of a Qt version's text measures.
QSize TextBlockSize(const QFont& font, const QString& text, int wrapWidth, int lineHeight);

// A picture the program has at several scales (assets/Pictures.h): the one for
// the device pixel ratio it is drawn at, loaded when first asked for and kept
// while the ratio calls for the same scale. A window at 100 % thus never
// decodes the larger pictures, and a window moved to a screen of another
// ratio takes the other scale at its next painting.
class TScaledPicture {
public:
  using TLoader = QImage (*)(int scale);

  explicit TScaledPicture(TLoader loader = nullptr) : Loader(loader) {}
  // Loads the picture for the ratio unless it holds it already; true when it loaded one.
  bool Choose(qreal devicePixelRatio);
  const QImage& Picture() const { return FPicture; }
  // The picture loaded last, handed over: the holder keeps only its scale.
  QImage Take() { return std::exchange(FPicture, QImage()); }

private:
  TLoader Loader;
  int Scale = 0;  // none loaded yet
  QImage FPicture;
};

// A picture drawn at the control's top-left corner at its logical size, pixel
// for pixel on a screen of its scale; the rest of the control shows the
// window beneath.
class TImage : public QWidget {
  Q_OBJECT

public:
  explicit TImage(QWidget* parent);
  // The picture's scales, the one for the control's screen loaded at once.
  void SetPicture(TScaledPicture::TLoader picture);
  const QImage& Picture() const { return FPicture; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Loads the picture for the control's device pixel ratio when it holds
  // another scale, and keeps it as it is painted.
  void FollowScale();

  TScaledPicture Source;
  QImage FPicture;
};

enum TAlignment { taLeftJustify, taRightJustify };

// An opaque one-line label as large as its text: a right-justified label keeps
// its right edge when the text changes, a left-justified one its left edge.
// A label that shows a figure tells screen readers what the figure measures,
// its value and its unit, and tells them again at each change.
class TLabel : public QLabel {
  Q_OBJECT

public:
  TLabel(QWidget* parent, TAlignment alignment, int lineHeight);
  void SetCaption(const QString& caption);
  // What the label's figure measures, and the unit that follows a value
  // ("" where the caption carries its unit).
  void SetFigure(const QString& measure, const QString& unit);
  QString Caption() const { return text(); }
  // The figure as it is said, its unit in words.
  QString Spoken() const;
  TAlignment Alignment() const { return FAlignment; }
  void SetColor(QRgb color);
  void SetFontColor(QRgb color);

private:
  void AutoSize();
  void Announce();

  TAlignment FAlignment;
  int LineHeight;
  QString Measure;  // empty: the label shows no figure
  QString Unit;
};

// A single-line entry field: no inner margin, its own background colour in
// every state, grey text when disabled, and an optional key-press hook that
// may change each typed character before the field inserts it. A key pressed
// with Alt is the window's accelerator or nothing: the field neither types
// nor edits with it.
class TEdit : public QLineEdit {
  Q_OBJECT

public:
  using TKeyPressEvent = std::function<void(TEdit* sender, char& key)>;

  explicit TEdit(QWidget* parent);
  void SetColor(QRgb color);
  QRgb Color() const { return FColor; }
  void SetOnKeyPress(TKeyPressEvent handler) { OnKeyPress = std::move(handler); }
  // Where the character at the offset shows, in the field's coordinates.
  QRect CharacterRect(int offset) const;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QRgb FColor = clWindow;
  TKeyPressEvent OnKeyPress;
};

// A tool button: raised face, the glyph centred and one pixel down-right while
// pressed, a hint for the pointer that rests on it, never the keyboard focus.
class TSpeedButton : public QAbstractButton {
  Q_OBJECT

public:
  explicit TSpeedButton(QWidget* parent);
  // The two-image glyph's scales; the button shows the normal image.
  void SetGlyph(TScaledPicture::TLoader glyph);
  void SetHint(const QString& hint);
  QString Hint() const { return FHint; }
  bool ShowHint() const { return !FHint.isEmpty(); }
  QSize sizeHint() const override { return size(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void FollowScale();  // the glyph for the button's device pixel ratio

  TScaledPicture Glyph;
  QPixmap Shown;  // the normal image of the glyph at its scale
  QString FHint;
};

enum TBitBtnKind { bkClose };

// A push button with a glyph left of its caption, Spacing pixels apart, the
// two centred together in the button. Of kind bkClose it reads "&Fermer" and
// closes its window; Enter and Space while it has the focus, Alt+F anywhere
// in the window, activate it.
class TBitBtn : public QPushButton {
  Q_OBJECT

public:
  static constexpr int Spacing = 4;

  // glyph: the two-image glyph's scales, of which the button shows the normal image.
  TBitBtn(QWidget* parent, TBitBtnKind kind, TScaledPicture::TLoader glyph);
  // The accelerator letter of the caption, lower case, or a null character.
  QChar Accelerator() const;
  // Where the glyph and the caption's text stand while the button is up.
  QRect GlyphRect() const;
  QRect CaptionRect() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  int CaptionWidth() const;
  void FollowScale();  // the icon for the button's device pixel ratio

  TScaledPicture Glyph;
};

// A label showing a picture at its logical size, at the scale of its screen;
// the picture is loaded when the label first shows, so that a box that is
// never opened never decodes it.
class TBanner : public QLabel {
  Q_OBJECT

public:
  TBanner(QWidget* parent, TScaledPicture::TLoader source);

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void FollowScale();  // the picture for the label's device pixel ratio

  TScaledPicture Source;
};

// A bevelled panel; docked at the top it follows its parent's width.
class TPanel : public QFrame {
  Q_OBJECT

public:
  explicit TPanel(QWidget* parent);
  void AlignTop();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// A captioned group of radio items in one column. Only the selected item is a
// tab stop; the arrow keys move the selection, wrapping around. Click is
// emitted once for each change of selection, never for a click on the
// selected item.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

public:
  TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int lineHeight);
  // Places the group and its items at once, shown or not.
  void SetBounds(const QRect& bounds);
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return Items.at(index); }
  int Count() const { return Items.size(); }

signals:
  void Click();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void Selected(int index);
  void ArrangeItems();

  QList<QRadioButton*> Items;
  int LineHeight;
};
